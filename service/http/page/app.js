// The signs as the API gives them.
fetch('/api/v1/signs').then((r) => r.json()).then((answer) => {
  const list = document.getElementById('signs');
  for (const sign of answer.signs) {
    const item = document.createElement('li');
    item.textContent = `${sign.name}: ${sign.online ? 'online' : 'offline'}`;
    list.appendChild(item);
  }
});
