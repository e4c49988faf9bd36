// borvd's page: the signs, the week's schedule and the playlists, over the service's API. No rule
// of the sign is copied here: warnings, memory use and the pictures all come from the API.
'use strict';

const API = '/api/v1';

const TEXTS = {
  fr: {
    signs: 'Afficheurs', schedule: 'Programme', playlists: 'Listes',
    online: 'en ligne', offline: 'hors ligne', liveOn: 'à jour', offlineLive: 'déconnecté',
    temperature: 'Température', holds: 'Affiche', nextChange: 'Prochain changement',
    lastWrite: 'Dernière écriture', notification: 'Notification', none: 'aucun',
    why: 'Pourquoi cette liste ?', ruleInForce: 'la règle {n} du programme',
    defaultPlaylist: 'aucune règle : la liste par défaut de l’afficheur',
    notify: 'Notifier', clock: 'Mettre à l’heure', restart: 'Redémarrer',
    text: 'Texte', seconds: 'Secondes', mode: 'Mode', speed: 'Vitesse', passes: 'Passages',
    duration: 'Durée', font: 'Police', send: 'Envoyer', cancel: 'Annuler',
    target: 'Afficheur ou groupe', save: 'Enregistrer', rule: 'Règle', playlist: 'Liste',
    days: 'Jours', from: 'De', to: 'À', priority: 'Priorité', apply: 'Appliquer',
    delete: 'Supprimer', close: 'Fermer', group: 'groupe', sign: 'afficheur',
    gridHint: 'Touchez une case vide pour ajouter une règle ; faites glisser une règle pour la déplacer, son bord droit pour l’étirer ; touchez-la pour la modifier.',
    addMessage: 'Ajouter un message', writeTo: 'Écrire sur', write: 'Écrire',
    memory: 'Mémoire', up: 'Monter', down: 'Descendre', remove: 'Enlever',
    saved: 'Enregistré.', sent: 'Envoyé.', jobDone: 'Terminé : {what}.', jobFailed: 'Échec : {what}',
    accepted: 'Demande acceptée ({what}).', datesOnly: 'Dates : {d}',
    ok: 'réussie', failed: 'échouée', verified: 'vérifiée', until: 'jusqu’à {t}',
    unsaved: 'Modifications non enregistrées', messages: '{n} messages', oneMessage: '1 message',
    tokenPrompt: 'Jeton d’accès du service :', manual: 'écrite à la demande, jusqu’au prochain changement du programme{until}',
    warning: 'Message {n} : {chars} absents de la police {font}', memoryOf: '{bytes} octets sur {capacity} ({percent} %)',
    writing: 'écriture en cours', written: 'écrite', passWrite: 'écriture', passVerify: 'vérification',
    modes: {D: 'défile à gauche', G: 'défile à droite', B: 'tombe', H: 'monte', F: 'fixe',
      C: 'clignote', W: 'date', P: 'horloge', p: 'horloge et température', b: 'volet'},
    dayNames: {mon: 'lun', tue: 'mar', wed: 'mer', thu: 'jeu', fri: 'ven', sat: 'sam', sun: 'dim'},
  },
  en: {
    signs: 'Signs', schedule: 'Schedule', playlists: 'Playlists',
    online: 'online', offline: 'offline', liveOn: 'live', offlineLive: 'disconnected',
    temperature: 'Temperature', holds: 'Shows', nextChange: 'Next change',
    lastWrite: 'Last write', notification: 'Notification', none: 'none',
    why: 'Why this playlist?', ruleInForce: 'rule {n} of the schedule',
    defaultPlaylist: 'no rule: the sign’s default playlist',
    notify: 'Notify', clock: 'Set the clock', restart: 'Restart',
    text: 'Text', seconds: 'Seconds', mode: 'Mode', speed: 'Speed', passes: 'Passes',
    duration: 'Duration', font: 'Font', send: 'Send', cancel: 'Cancel',
    target: 'Sign or group', save: 'Save', rule: 'Rule', playlist: 'Playlist',
    days: 'Days', from: 'From', to: 'To', priority: 'Priority', apply: 'Apply',
    delete: 'Delete', close: 'Close', group: 'group', sign: 'sign',
    gridHint: 'Tap an empty cell to add a rule; drag a rule to move it, its right edge to stretch it; tap it to edit it.',
    addMessage: 'Add a message', writeTo: 'Write to', write: 'Write',
    memory: 'Memory', up: 'Up', down: 'Down', remove: 'Remove',
    saved: 'Saved.', sent: 'Sent.', jobDone: 'Done: {what}.', jobFailed: 'Failed: {what}',
    accepted: 'Request accepted ({what}).', datesOnly: 'Dates: {d}',
    ok: 'succeeded', failed: 'failed', verified: 'verified', until: 'until {t}',
    unsaved: 'Unsaved changes', messages: '{n} messages', oneMessage: '1 message',
    tokenPrompt: 'The service’s access token:', manual: 'written on request, until the schedule’s next change{until}',
    warning: 'Message {n}: {chars} not in font {font}', memoryOf: '{bytes} bytes of {capacity} ({percent} %)',
    writing: 'being written', written: 'written', passWrite: 'writing', passVerify: 'verifying',
    modes: {D: 'scroll left', G: 'scroll right', B: 'drop', H: 'rise', F: 'fixed',
      C: 'blink', W: 'date', P: 'clock', p: 'clock and temperature', b: 'shutter'},
    dayNames: {mon: 'Mon', tue: 'Tue', wed: 'Wed', thu: 'Thu', fri: 'Fri', sat: 'Sat', sun: 'Sun'},
  },
};

// The browser's languages are what it sends as Accept-Language.
const LANG = (() => {
  for (const l of navigator.languages || [navigator.language || 'fr']) {
    const base = String(l).toLowerCase().split('-')[0];
    if (TEXTS[base]) return base;
  }
  return 'fr';
})();
const T = TEXTS[LANG];

function t(key, args) {
  let s = T[key] !== undefined ? T[key] : key;
  for (const [k, v] of Object.entries(args || {})) s = s.replace('{' + k + '}', v);
  return s;
}

const DAYS = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];
const MODES = ['D', 'G', 'B', 'H', 'F', 'C', 'W', 'P', 'p', 'b'];
const FONTS = ['5x7', '8x8', '8x8-arabe', '16x8'];

const $ = (id) => document.getElementById(id);

function el(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (v === undefined || v === null || v === false) continue;
    if (k === 'class') e.className = v;
    else if (k === 'text') e.textContent = v;
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children) if (c !== null && c !== undefined) e.append(c);
  return e;
}

// The first of the dotted paths that has a value in the object.
function pick(o, ...paths) {
  for (const p of paths) {
    let v = o;
    for (const k of p.split('.')) v = v === null || v === undefined ? undefined : v[k];
    if (v !== undefined && v !== null) return v;
  }
  return undefined;
}

function say(text, isError) {
  const m = $('message');
  m.textContent = text || '';
  m.className = isError ? 'error' : '';
}

class ApiError extends Error {
  constructor(status, body) {
    const e = body && body.error;
    super(e ? [e.text || e.kind, ...(e.errors || [])].join(' ; ') : 'HTTP ' + status);
    this.status = status;
    this.body = body;
  }
}

// Off loopback the service wants its token: asked once, kept for the browser tab.
function token() {
  try { return sessionStorage.getItem('borvd-token') || ''; } catch (e) { return ''; }
}

async function api(method, path, body, retried) {
  const init = {method, headers: {Accept: 'application/json'}};
  if (token()) init.headers.Authorization = 'Bearer ' + token();
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  const r = await fetch(API + path, init);
  const text = await r.text();
  let data = null;
  try { data = text ? JSON.parse(text) : null; } catch (e) { data = null; }
  if (r.status === 401 && !retried) {
    const typed = window.prompt(t('tokenPrompt'));
    if (typed) {
      try { sessionStorage.setItem('borvd-token', typed.trim()); } catch (e) { /* kept nowhere */ }
      return api(method, path, body, true);
    }
  }
  if (!r.ok) throw new ApiError(r.status, data);
  return data;
}

function listOf(data, key) {
  if (Array.isArray(data)) return data;
  if (data && Array.isArray(data[key])) return data[key];
  return [];
}

function when(iso) {
  if (!iso) return '';
  const d = new Date(iso);
  if (isNaN(d)) return String(iso);
  return d.toLocaleString(LANG, {weekday: 'short', hour: '2-digit', minute: '2-digit', day: 'numeric', month: 'short'});
}

// ---- state

const state = {
  signs: new Map(), // name -> the API's sign
  order: [],
  playlists: [],
  schedule: null, // the rules being edited
  scheduleDirty: false,
  selectedRule: -1,
  playlist: null, // the document being edited
  playlistName: '',
  checkTimer: 0, // the edited document's check, waiting for the typing to stop
  checkSeq: 0, // the last check asked: an older answer is dropped
  previewUrl: '', // the edited document's picture
};

// ---- the signs

async function loadSigns() {
  const data = await api('GET', '/signs');
  const list = listOf(data, 'signs');
  state.order = list.map((s) => s.name);
  state.signs = new Map(list.map((s) => [s.name, s]));
  renderSigns();
  fillTargets();
  fillSignSelect();
}

// The groups' own commands, for every sign of a group at once.
function renderGroups() {
  const groups = new Map();
  for (const name of state.order)
    for (const g of (state.signs.get(name).groups || [])) groups.set(g, [...(groups.get(g) || []), name]);
  $('groups').replaceChildren(...[...groups].map(([g, signs]) => el('div', {class: 'group', 'data-group': g},
    el('span', {class: 'name', text: t('group') + ' ' + g + ' (' + signs.join(', ') + ')'}),
    el('button', {type: 'button', class: 'notify', text: t('notify'), onclick: () => openNotify(g, 'groups')}),
    el('button', {type: 'button', class: 'clock', text: t('clock'), onclick: () => command(g, 'clock', 'groups')}),
    el('button', {type: 'button', class: 'restart', text: t('restart'), onclick: () => command(g, 'restart', 'groups')}))));
}

function renderSigns() {
  renderGroups();
  const box = $('signs');
  const keep = new Set(state.order);
  for (const c of [...box.children]) if (!keep.has(c.dataset.sign)) c.remove();
  for (const name of state.order) renderCard(name);
}

// What changes the sign's picture: the playlist it holds and the notification it shows.
function pictureKey(s) {
  return JSON.stringify([pick(s, 'playlist.name'), pick(s, 'playlist.bytes'), pick(s, 'notification.text'),
    pick(s, 'last_write.at')]);
}

function renderCard(name) {
  const s = state.signs.get(name);
  if (!s) return;
  const box = $('signs');
  let card = [...box.children].find((c) => c.dataset.sign === name);
  if (!card) {
    card = el('article', {class: 'card', 'data-sign': name});
    const index = state.order.indexOf(name);
    const after = [...box.children].find((c) => state.order.indexOf(c.dataset.sign) > index);
    box.insertBefore(card, after || null);
  }
  const online = !!s.online;
  const temperature = pick(s, 'temperature');
  const held = pick(s, 'playlist.name');
  const heldCount = pick(s, 'playlist.messages');
  const next = s.next_change || {};
  const lw = s.last_write || {};
  const note = s.notification || {};
  const rule = s.rule || {};

  let img = card.querySelector('img.led');
  const key = pictureKey(s);
  if (!img || img.dataset.key !== key) {
    img = el('img', {class: 'led', alt: held || '',
      src: API + '/signs/' + encodeURIComponent(name) + '/preview.gif?v=' + encodeURIComponent(Date.now())});
    img.dataset.key = key;
  }

  const rows = [];
  const row = (label, value, cls) => rows.push(el('dt', {text: label}), el('dd', {text: value, class: cls}));
  if (s.playlist && s.playlist.capacity) row(t('memory'), t('memoryOf', s.playlist), 'memory');
  row(t('temperature'), temperature !== undefined ? Number(temperature).toFixed(1) + ' °C' : '—', 'temperature');
  row(t('holds'), held ? held + (heldCount !== undefined ? ' (' + t(heldCount === 1 ? 'oneMessage' : 'messages', {n: heldCount}) + ')' : '') : '—', 'holding');
  row(t('nextChange'), next.at ? when(next.at) + ' → ' + (next.playlist || '') : t('none'), 'next');
  if (s.writing) {
    const p = s.write_progress;
    row(t('lastWrite'), p ? t(p.pass === 'verify' ? 'passVerify' : 'passWrite') + ' ' + p.percent + ' %' : t('writing'), 'lastwrite');
  } else if (lw.at) {
    row(t('lastWrite'), when(lw.at) + (lw.playlist ? ' (' + lw.playlist + ')' : '') + ', ' +
      (lw.ok ? t('ok') : t('failed') + (lw.error ? ' (' + lw.error + ')' : '')) +
      (lw.seconds !== undefined ? ', ' + Number(lw.seconds).toFixed(1) + ' s' : '') +
      (lw.verified ? ', ' + t('verified') : ''), 'lastwrite');
  } else row(t('lastWrite'), t('none'), 'lastwrite');
  if (note.text) row(t('notification'), note.text + (note.until ? ' (' + t('until', {t: when(note.until)}) + ')' : ''), 'notification');

  // Left open across the updates once opened.
  const wasOpen = !!card.querySelector('details.why[open]');
  const why = el('details', {class: 'why', open: wasOpen}, el('summary', {text: t('why')}),
    el('p', {class: 'why-text', text: whyText(s, rule)}));

  const buttons = el('div', {class: 'actions'},
    el('button', {type: 'button', class: 'notify', text: t('notify'), disabled: !online, onclick: () => openNotify(name)}),
    el('button', {type: 'button', class: 'clock', text: t('clock'), disabled: !online, onclick: () => command(name, 'clock')}),
    el('button', {type: 'button', class: 'restart', text: t('restart'), disabled: !online, onclick: () => command(name, 'restart')}));

  const groups = (s.groups || []).join(', ');
  card.replaceChildren(...[
    el('h2', {}, el('span', {class: 'name', text: name}),
      el('span', {class: 'status ' + (online ? 'on' : 'off'), text: online ? t('online') : t('offline')})),
    groups ? el('p', {class: 'groups', text: groups}) : null,
    el('div', {class: 'screen'}, img),
    el('dl', {}, ...rows), why, buttons].filter(Boolean));
  card.classList.toggle('offline', !online);
}

function whyText(s, rule) {
  if (rule.manual) return (rule.playlist ? rule.playlist + ' : ' : '') +
    t('manual', {until: rule.manual_until ? ' (' + when(rule.manual_until) + ')' : ''});
  if (rule.index === null || rule.index === undefined) return t('defaultPlaylist') + (rule.playlist ? ' (' + rule.playlist + ')' : '');
  const r = state.schedule && state.schedule[rule.index];
  return t('ruleInForce', {n: rule.index + 1}) + ': ' + (r ? describeRule(r) : rule.playlist || '');
}

function describeRule(r) {
  const who = [...(r.signs || []), ...(r.groups || []).map((g) => t('group') + ' ' + g)].join(', ');
  const days = (r.days || DAYS).map((d) => T.dayNames[d] || d).join(' ');
  return [r.playlist, who, days, (r.from || '00:00') + '–' + (r.to || '24:00'),
    r.dates ? t('datesOnly', {d: JSON.stringify(r.dates)}) : '', r.priority ? t('priority') + ' ' + r.priority : '']
    .filter(Boolean).join(', ');
}

async function command(name, what, kind) {
  try {
    const answer = await api('POST', '/' + (kind || 'signs') + '/' + encodeURIComponent(name) + '/' + what);
    sayAccepted(answer, t(what));
    followJob(answer, t(what));
  } catch (e) { say(e.message, true); }
}

// A group's answer names the signs that refused.
function sayAccepted(answer, what) {
  const refused = (answer && answer.refused) || [];
  if (refused.length) say(refused.map((r) => r.sign + ' : ' + (r.error && r.error.text)).join(' ; '), true);
  else say(t('accepted', {what}));
}

// A command's job, followed to its end.
async function followJob(answer, what) {
  const id = pick(answer || {}, 'job.id');
  if (id === undefined || typeof id === 'object') return;
  for (let i = 0; i < 600; ++i) {
    await new Promise((r) => setTimeout(r, 500));
    let job;
    try { job = await api('GET', '/jobs/' + encodeURIComponent(id)); } catch (e) { return; }
    const st = String(job.state || '').toLowerCase();
    if (st === 'done') { say(t('jobDone', {what})); return; }
    if (st === 'failed') { say(t('jobFailed', {what: job.error || what}), true); return; }
  }
}

function openNotify(name, kind) {
  $('notify-sign').textContent = (kind === 'groups' ? t('group') + ' ' : '') + name;
  $('notify-dialog').dataset.sign = name;
  $('notify-dialog').dataset.kind = kind || 'signs';
  $('notify-text').value = '';
  $('notify-dialog').showModal();
  $('notify-text').focus();
}

async function sendNotify(event) {
  const dialog = $('notify-dialog');
  if (event.submitter && event.submitter.value === 'cancel') return;
  event.preventDefault();
  const body = {
    text: $('notify-text').value,
    seconds: Number($('notify-seconds').value) || 15,
    mode: $('notify-mode').value,
    speed: Number($('notify-speed').value),
    font: FONTS.indexOf($('notify-font').value),
  };
  try {
    const answer = await api('POST', '/' + dialog.dataset.kind + '/' + encodeURIComponent(dialog.dataset.sign) + '/notify', body);
    dialog.close();
    if (answer && answer.refused && answer.refused.length) sayAccepted(answer, t('notify'));
    else say(t('sent'));
  } catch (e) { say(e.message, true); }
}

// ---- live updates

// The whole list again, once for a burst of reasons.
let reloadTimer = null;
function scheduleReload() {
  if (reloadTimer) return;
  reloadTimer = setTimeout(() => {
    reloadTimer = null;
    loadSigns().catch((e) => say(e.message, true));
  }, 100);
}

function listen() {
  if (!window.EventSource) return;
  const source = new EventSource(API + '/events' + (token() ? '?token=' + encodeURIComponent(token()) : ''));
  const parse = (e) => { try { return JSON.parse(e.data); } catch (err) { return null; } };
  source.addEventListener('sign', (e) => {
    const s = parse(e);
    if (!s || !s.name) return;
    if (!state.signs.has(s.name)) { scheduleReload(); return; }
    const before = state.signs.get(s.name);
    state.signs.set(s.name, s);
    renderCard(s.name);
    // A new configuration (a schedule or playlist saved) shows first as the signs' new plans.
    if (!state.scheduleDirty && JSON.stringify(before.rule) !== JSON.stringify(s.rule)) loadSchedule().catch(() => {});
  });
  source.addEventListener('status', (e) => { const d = parse(e); if (d && d.status) $('live').title = d.status; });
  // After a break the list is read again: a sign may have gone with a new configuration.
  let opened = false;
  source.onopen = () => {
    $('live').textContent = t('liveOn');
    $('live').classList.add('on');
    if (opened) scheduleReload();
    opened = true;
  };
  source.onerror = () => { $('live').textContent = t('offlineLive'); $('live').classList.remove('on'); };
}

// ---- the schedule grid

function targets() {
  const groups = new Set();
  for (const s of state.signs.values()) for (const g of s.groups || []) groups.add(g);
  return [...state.order.map((n) => ({kind: 'sign', name: n})), ...[...groups].map((g) => ({kind: 'group', name: g}))];
}

function fillTargets() {
  const select = $('schedule-target');
  const was = select.value;
  select.replaceChildren(...targets().map((x) =>
    el('option', {value: x.kind + ':' + x.name, text: (x.kind === 'group' ? t('group') + ' ' : '') + x.name})));
  if ([...select.options].some((o) => o.value === was)) select.value = was;
  renderGrid();
}

function currentTarget() {
  const v = $('schedule-target').value || '';
  const i = v.indexOf(':');
  return i < 0 ? null : {kind: v.slice(0, i), name: v.slice(i + 1)};
}

// Does the rule reach the target: named directly, through one of its groups for a sign, or the group itself.
function ruleReaches(r, target) {
  if (!target) return false;
  if (target.kind === 'group') return (r.groups || []).includes(target.name);
  if ((r.signs || []).includes(target.name)) return true;
  const s = state.signs.get(target.name);
  return !!s && (r.groups || []).some((g) => (s.groups || []).includes(g));
}

async function loadSchedule() {
  const data = await api('GET', '/schedule');
  state.schedule = (data && data.schedule) || [];
  state.scheduleDirty = false;
  renderGrid();
  for (const name of state.order) renderCard(name);
}

const minutes = (hhmm, end) => {
  if (!hhmm) return end ? 1440 : 0;
  const [h, m] = hhmm.split(':').map(Number);
  return h * 60 + (m || 0);
};
const hhmm = (min) => {
  min = ((min % 1440) + 1440) % 1440;
  return String(Math.floor(min / 60)).padStart(2, '0') + ':' + String(min % 60).padStart(2, '0');
};

// The pieces a rule draws: a window past midnight goes on into the next day.
function piecesOf(r) {
  const from = minutes(r.from, false);
  let to = minutes(r.to, true);
  if (to <= from) to += 1440;
  const out = [];
  for (const d of r.days || DAYS) {
    const day = DAYS.indexOf(d);
    if (day < 0) continue;
    out.push({day, from, to: Math.min(to, 1440), start: true});
    if (to > 1440) out.push({day: (day + 1) % 7, from: 0, to: to - 1440, start: false});
  }
  return out;
}

function renderGrid() {
  const grid = $('grid');
  if (!grid) return;
  grid.replaceChildren();
  const target = currentTarget();
  grid.append(el('div', {class: 'corner'}));
  for (let h = 0; h < 24; ++h) grid.append(el('div', {class: 'hour', text: String(h).padStart(2, '0')}));
  DAYS.forEach((d, day) => {
    grid.append(el('div', {class: 'day', text: T.dayNames[d]}));
    const lane = el('div', {class: 'lane', 'data-day': d});
    for (let h = 0; h < 24; ++h)
      lane.append(el('button', {type: 'button', class: 'cell', 'data-day': d, 'data-hour': h,
        'aria-label': T.dayNames[d] + ' ' + h + 'h', onclick: () => addRule(day, h)}));
    grid.append(lane);
  });
  if (!state.schedule || !target) return;
  const lanes = grid.querySelectorAll('.lane');
  state.schedule.forEach((r, index) => {
    if (!ruleReaches(r, target)) return;
    for (const p of piecesOf(r)) {
      const block = el('div', {class: 'rule' + (index === state.selectedRule ? ' selected' : '') +
          (r.dates ? ' dated' : '') + (ruleDirect(r, target) ? '' : ' inherited'),
        'data-rule': index, role: 'button', tabindex: 0, title: describeRule(r)},
      el('span', {class: 'label', text: r.playlist}));
      block.style.left = (p.from / 1440 * 100) + '%';
      block.style.width = ((p.to - p.from) / 1440 * 100) + '%';
      if (p.start) block.append(el('span', {class: 'stretch', 'aria-hidden': 'true'}));
      dragBehaviour(block, index);
      lanes[p.day].append(block);
    }
  });
}

function ruleDirect(r, target) {
  return target.kind === 'group' ? (r.groups || []).includes(target.name) : (r.signs || []).includes(target.name);
}

function addRule(day, hour) {
  const target = currentTarget();
  if (!target || !state.schedule) return;
  const playlist = state.playlists[0] || '';
  const r = {playlist, days: [DAYS[day]], from: hhmm(hour * 60), to: hhmm((hour + 1) * 60)};
  if (target.kind === 'group') r.groups = [target.name]; else r.signs = [target.name];
  state.schedule.push(r);
  markDirty();
  selectRule(state.schedule.length - 1);
}

// Drag the block to move the rule (hours sideways, days up and down); drag its right edge to stretch it.
function dragBehaviour(block, index) {
  block.addEventListener('pointerdown', (down) => {
    if (down.button !== 0) return;
    const stretching = down.target.classList.contains('stretch');
    const lane = block.parentElement;
    const laneRect = lane.getBoundingClientRect();
    const perMinute = laneRect.width / 1440;
    const laneHeight = laneRect.height;
    const r = state.schedule[index];
    const from0 = minutes(r.from, false);
    let to0 = minutes(r.to, true);
    if (to0 <= from0) to0 += 1440;
    const days0 = (r.days || DAYS).slice();
    let moved = false;
    block.setPointerCapture(down.pointerId);
    const snap = (m) => Math.round(m / 30) * 30;
    const onMove = (move) => {
      const dx = move.clientX - down.clientX;
      const dy = move.clientY - down.clientY;
      if (!moved && Math.abs(dx) < 4 && Math.abs(dy) < 4) return;
      moved = true;
      const dm = snap(dx / perMinute);
      if (stretching) {
        const to = Math.max(from0 + 30, Math.min(from0 + 1410, to0 + dm));
        r.to = hhmm(to);
      } else {
        const dd = Math.round(dy / laneHeight);
        const len = to0 - from0;
        let from = from0 + dm;
        let shift = dd;
        while (from < 0) { from += 1440; shift -= 1; }
        while (from >= 1440) { from -= 1440; shift += 1; }
        r.from = hhmm(from);
        r.to = hhmm(from + len);
        if (shift) r.days = days0.map((d) => DAYS[(DAYS.indexOf(d) + shift + 70) % 7]);
        else if (r.days) r.days = days0.slice();
      }
      markDirty(true);
      followDrag(block, r);
    };
    const onUp = () => {
      block.removeEventListener('pointermove', onMove);
      block.removeEventListener('pointerup', onUp);
      block.removeEventListener('pointercancel', onUp);
      if (moved) { markDirty(); renderGrid(); if (state.selectedRule === index) selectRule(index); }
      else selectRule(index);
    };
    block.addEventListener('pointermove', onMove);
    block.addEventListener('pointerup', onUp);
    block.addEventListener('pointercancel', onUp);
    down.preventDefault();
  });
  block.addEventListener('keydown', (k) => { if (k.key === 'Enter' || k.key === ' ') selectRule(index); });
}

// While dragging, the block under the pointer must survive (it holds the pointer): only it moves,
// and the grid is drawn again once the gesture ends.
function followDrag(block, r) {
  const p = piecesOf(r).find((x) => x.start);
  if (!p) return;
  block.style.left = (p.from / 1440 * 100) + '%';
  block.style.width = ((p.to - p.from) / 1440 * 100) + '%';
}

function markDirty(quiet) {
  state.scheduleDirty = true;
  const b = $('schedule-save');
  b.classList.add('dirty');
  b.title = t('unsaved');
  if (!quiet) renderGrid();
}

function selectRule(index) {
  state.selectedRule = index;
  const form = $('rule-form');
  const r = state.schedule[index];
  if (!r) { form.hidden = true; renderGrid(); return; }
  const select = $('rule-playlist');
  select.replaceChildren(...state.playlists.map((p) => el('option', {value: p, text: p})));
  if (!state.playlists.includes(r.playlist)) select.append(el('option', {value: r.playlist, text: r.playlist}));
  select.value = r.playlist;
  for (const box of $('rule-days').querySelectorAll('input')) box.checked = (r.days || DAYS).includes(box.value);
  $('rule-from').value = (r.from || '00:00').slice(0, 5);
  $('rule-to').value = (r.to || '00:00').slice(0, 5);
  $('rule-priority').value = r.priority !== undefined ? r.priority : '';
  $('rule-dates').textContent = r.dates ? t('datesOnly', {d: JSON.stringify(r.dates)}) : '';
  form.dataset.rule = index;
  form.hidden = false;
  renderGrid();
}

function applyRuleForm(event) {
  event.preventDefault();
  const r = state.schedule[state.selectedRule];
  if (!r) return;
  r.playlist = $('rule-playlist').value;
  const days = [...$('rule-days').querySelectorAll('input')].filter((b) => b.checked).map((b) => b.value);
  if (days.length === 7 || days.length === 0) delete r.days; else r.days = days;
  // Seconds the rule had are kept when the minutes did not change.
  const keep = (old, v) => (old && old.slice(0, 5) === v ? old : v);
  r.from = keep(r.from, $('rule-from').value);
  r.to = keep(r.to, $('rule-to').value);
  const prio = $('rule-priority').value;
  if (prio === '' || Number(prio) === 0) delete r.priority; else r.priority = Number(prio);
  markDirty();
  selectRule(state.selectedRule);
}

function deleteRule() {
  if (state.selectedRule < 0) return;
  state.schedule.splice(state.selectedRule, 1);
  state.selectedRule = -1;
  $('rule-form').hidden = true;
  markDirty();
}

async function saveSchedule() {
  try {
    await api('PUT', '/schedule', {schedule: state.schedule});
    state.scheduleDirty = false;
    $('schedule-save').classList.remove('dirty');
    say(t('saved'));
    await loadSchedule();
    scheduleReload();
  } catch (e) { say(e.message, true); }
}

// ---- the playlist editor

async function loadPlaylists() {
  const data = await api('GET', '/playlists');
  state.playlistInfo = new Map(listOf(data, 'playlists').map((p) => [p.name, p]));
  state.playlists = [...state.playlistInfo.keys()];
  const select = $('playlist-select');
  const was = select.value;
  select.replaceChildren(...state.playlists.map((p) => el('option', {value: p, text: p})));
  if (state.playlists.includes(was)) select.value = was;
  if (select.value) await openPlaylist(select.value);
}

async function openPlaylist(name) {
  const data = await api('GET', '/playlists/' + encodeURIComponent(name));
  state.playlistName = name;
  state.playlist = data;
  state.playlistDirty = false;
  clearTimeout(state.checkTimer);
  state.checkSeq++;
  showCheck(state.playlistInfo && state.playlistInfo.get(name));
  renderMessages();
  showPreview();
}

function showPreview(url) {
  const img = $('playlist-preview');
  // Shown once the service gives a picture of the playlist.
  img.onerror = () => { img.parentElement.hidden = true; };
  img.onload = () => { img.parentElement.hidden = false; };
  if (state.previewUrl && url !== state.previewUrl) { URL.revokeObjectURL(state.previewUrl); state.previewUrl = ''; }
  img.src = url || API + '/playlists/' + encodeURIComponent(state.playlistName) + '/preview.gif?v=' + Date.now();
}

// An edit: the service checks the document as it is now (no copy of its rules here) and draws it,
// once the typing stops.
function playlistEdited() {
  state.playlistDirty = true;
  clearTimeout(state.checkTimer);
  state.checkTimer = setTimeout(checkEdited, 300);
}

async function checkEdited() {
  if (!state.playlist) return;
  const seq = ++state.checkSeq;
  const doc = JSON.parse(JSON.stringify(state.playlist));
  let answer;
  try {
    answer = await api('POST', '/check', doc);
  } catch (e) {
    if (seq !== state.checkSeq) return;
    // Not a document the sign takes: why, where the warnings go.
    $('playlist-warnings').replaceChildren(el('li', {class: 'invalid', text: e.message}));
    return;
  }
  if (seq !== state.checkSeq) return;
  showCheck(answer);
  try {
    const init = {method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(doc)};
    if (token()) init.headers.Authorization = 'Bearer ' + token();
    const r = await fetch(API + '/preview.gif', init);
    if (!r.ok || seq !== state.checkSeq) return;
    const url = URL.createObjectURL(await r.blob());
    if (seq !== state.checkSeq) { URL.revokeObjectURL(url); return; }
    showPreview(url);
    state.previewUrl = url;
  } catch (e) { /* the picture waits for the next edit */ }
}

// Warnings and memory use as the API gives them: with the list of playlists, or in the answer to a
// save or a write.
function showCheck(answer) {
  const warnings = (answer && answer.warnings) || [];
  $('playlist-warnings').replaceChildren(...warnings.map((w) => el('li', {text: t('warning', {
    n: Number(w.message) + 1, chars: (w.characters || []).map((c) => '« ' + c + ' »').join(' '), font: w.font})})));
  const memory = answer && (answer.memory || (answer.capacity !== undefined ? answer : null));
  if (!memory) return;
  const meter = $('playlist-memory');
  meter.max = memory.capacity || 1;
  meter.high = meter.max * 0.9;
  meter.value = memory.bytes || 0;
  $('playlist-memory-text').textContent = t('memoryOf', memory);
}

function renderMessages() {
  const list = $('messages');
  const doc = state.playlist;
  if (!doc) { list.replaceChildren(); return; }
  doc.messages = doc.messages || [];
  list.replaceChildren(...doc.messages.map((m, i) => {
    const field = (key, input) => {
      input.dataset.field = key;
      const take = () => {
        const value = input.type === 'number' ? Number(input.value) : input.value;
        if (m[key] === value) return;
        m[key] = value;
        if (key === 'text' && m.codes !== undefined) delete m.codes; // the text now rules
        playlistEdited();
      };
      input.addEventListener('input', take);
      input.addEventListener('change', take);
      return el('label', {class: 'f-' + key}, el('span', {text: t(key)}), input);
    };
    const select = (options, value, labels) => {
      const s = el('select', {}, ...options.map((o) => el('option', {value: o, text: labels ? o + ' – ' + labels[o] : o})));
      s.value = value;
      return s;
    };
    const num = (v, min, max) => el('input', {type: 'number', min, max, value: v});
    return el('li', {class: 'message', 'data-index': i},
      field('text', el('input', {type: 'text', value: m.text || ''})),
      field('mode', select(MODES, m.mode, T.modes)),
      field('speed', num(m.speed, 0, 255)),
      field('passes', num(m.passes, 1, 255)),
      field('duration', num(m.duration, 1, 255)),
      field('font', select(FONTS, m.font)),
      el('div', {class: 'actions'},
        el('button', {type: 'button', class: 'up', text: '↑', title: t('up'), 'aria-label': t('up'), disabled: i === 0, onclick: () => moveMessage(i, -1)}),
        el('button', {type: 'button', class: 'down', text: '↓', title: t('down'), 'aria-label': t('down'), disabled: i === doc.messages.length - 1, onclick: () => moveMessage(i, 1)}),
        el('button', {type: 'button', class: 'remove danger', text: '✕', title: t('remove'), 'aria-label': t('remove'), onclick: () => { doc.messages.splice(i, 1); playlistEdited(); renderMessages(); }})));
  }));
}

function moveMessage(i, by) {
  const list = state.playlist.messages;
  const j = i + by;
  if (j < 0 || j >= list.length) return;
  [list[i], list[j]] = [list[j], list[i]];
  playlistEdited();
  renderMessages();
}

function addMessage() {
  if (!state.playlist) return;
  const last = state.playlist.messages[state.playlist.messages.length - 1];
  state.playlist.messages.push({text: '', mode: last ? last.mode : 'D', speed: last ? last.speed : 3,
    passes: last ? last.passes : 1, duration: last ? last.duration : 15, font: last ? last.font : '8x8'});
  playlistEdited();
  renderMessages();
  const inputs = $('messages').querySelectorAll('.f-text input');
  inputs[inputs.length - 1].focus();
}

// Fields typed but not yet left are taken too.
function commitFields() {
  const active = document.activeElement;
  if (active && active.dataset && active.dataset.field) active.dispatchEvent(new Event('change'));
}

async function savePlaylist() {
  commitFields();
  try {
    const answer = await api('PUT', '/playlists/' + encodeURIComponent(state.playlistName), state.playlist);
    clearTimeout(state.checkTimer);
    state.checkSeq++;
    showCheck(answer);
    state.playlistDirty = false;
    say(t('saved'));
    if (state.playlistInfo && state.playlistInfo.get(state.playlistName))
      Object.assign(state.playlistInfo.get(state.playlistName), answer.memory || {}, {warnings: answer.warnings || []});
    showPreview();
    return true;
  } catch (e) {
    if (e.body && e.body.error) showCheck(e.body.error);
    say(e.message, true);
    return false;
  }
}

async function writePlaylist() {
  commitFields();
  const sign = $('playlist-sign').value;
  if (!sign) return;
  try {
    // The sign's card names what it holds: the playlist's name, marked while it differs from the file.
    const label = state.playlistName + (state.playlistDirty ? '*' : '');
    const answer = await api('PUT', '/signs/' + encodeURIComponent(sign) + '/playlist?label=' + encodeURIComponent(label),
      state.playlist);
    showCheck(answer);
    say(t('accepted', {what: t('write') + ' ' + sign}));
    followJob(answer, t('write') + ' ' + sign);
  } catch (e) {
    if (e.body && e.body.error) showCheck(e.body.error);
    say(e.message, true);
  }
}

function fillSignSelect() {
  const select = $('playlist-sign');
  const was = select.value;
  select.replaceChildren(...state.order.map((n) => el('option', {value: n, text: n})));
  if (state.order.includes(was)) select.value = was;
}

// ---- start

function showView(view) {
  for (const v of document.querySelectorAll('.view')) v.hidden = v.id !== 'view-' + view;
  for (const b of document.querySelectorAll('.tab')) b.setAttribute('aria-pressed', b.dataset.view === view ? 'true' : 'false');
  if (location.hash !== '#' + view) history.replaceState(null, '', '#' + view);
}

function translatePage() {
  document.documentElement.lang = LANG;
  for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
  $('notify-mode').replaceChildren(...MODES.map((m) => el('option', {value: m, text: m + ' – ' + T.modes[m]})));
  $('notify-mode').value = 'D';
  $('notify-font').replaceChildren(...FONTS.map((f) => el('option', {value: f, text: f})));
  $('notify-font').value = '5x7';
  $('rule-days').append(...DAYS.map((d) =>
    el('label', {class: 'daybox'}, el('input', {type: 'checkbox', value: d, name: 'day-' + d}), T.dayNames[d])));
}

async function start() {
  translatePage();
  for (const b of document.querySelectorAll('.tab')) b.addEventListener('click', () => showView(b.dataset.view));
  showView((location.hash || '#signs').slice(1) || 'signs');
  $('notify-form').addEventListener('submit', sendNotify);
  $('schedule-target').addEventListener('change', () => { state.selectedRule = -1; $('rule-form').hidden = true; renderGrid(); });
  $('schedule-save').addEventListener('click', saveSchedule);
  $('rule-form').addEventListener('submit', applyRuleForm);
  $('rule-delete').addEventListener('click', deleteRule);
  $('rule-close').addEventListener('click', () => selectRule(-1));
  $('playlist-select').addEventListener('change', () => openPlaylist($('playlist-select').value).catch((e) => say(e.message, true)));
  $('playlist-add').addEventListener('click', addMessage);
  $('playlist-save').addEventListener('click', savePlaylist);
  $('playlist-write').addEventListener('click', writePlaylist);
  const steps = [loadSigns, loadPlaylists, loadSchedule];
  for (const step of steps) {
    try { await step(); } catch (e) { say(e.message, true); }
  }
  listen();
  document.body.dataset.ready = 'true';
}

start();
