#!/usr/bin/python3
"""borvd's web page in a real browser: borvd (the built program) with three emulated signs on a
free loopback port, and headless Chromium with a profile of its own, driven through
chromium-driver. Each check goes from a click on the page to what the sign or the configuration
file holds. Exits 77 (skipped) when Chromium, its driver or Selenium is missing."""

import argparse
import datetime
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SKIP = 77

try:
    from selenium import webdriver
    from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
    from selenium.webdriver.chrome.service import Service as DriverService
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

ARGS = None


def find_browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def find_driver():
    for path in (shutil.which("chromedriver"), "/usr/bin/chromedriver"):
        if path and os.access(path, os.X_OK):
            return path
    return None


def wait_for(what, condition, timeout=30.0):
    """Polls the condition until it gives a true value; the state is outside this process (files,
    other programs), so there is no event to block on."""
    deadline = time.monotonic() + timeout
    delay = 0.02
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(delay)
        delay = min(delay * 2, 0.25)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def playlist(texts):
    return {"format": "borvqt-playlist", "version": 1, "eeprom": "24C64",
            "messages": [{"text": t, "mode": "D", "speed": 3, "passes": 1, "duration": 15,
                          "font": "8x8"} for t in texts]}


class Bench:
    """The emulated signs, borvd and the browser, in one temporary folder."""

    SIGNS = [("vitrine", ["magasin"]), ("caisse", ["magasin"]), ("hall", [])]
    OFFLINE = "remise"  # configured on a line that is not there

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="borv-page-")
        self.procs = []
        self.driver = None
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def spawn(self, argv, log):
        out = open(self.path(log), "wb")
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True)
        out.close()
        self.procs.append(proc)
        return proc

    def start(self):
        ports = {}
        for name, _ in self.SIGNS:
            pathfile = self.path(name + ".path")
            self.spawn([ARGS.signsim, "--verbose", "--path-file", pathfile,
                        "--eeprom", self.path(name + ".eeprom")], name + ".log")
            wait_for("the emulated sign " + name, lambda: os.path.exists(pathfile), 10)
            with open(pathfile) as f:
                ports[name] = f.read().strip()

        config = self.path("config")
        os.makedirs(config)
        for p, texts in (("semaine", ["Semaine"]), ("soldes", ["Soldes"]), ("ferme", ["Ferme"])):
            with open(os.path.join(config, p + ".json"), "w") as f:
                json.dump(playlist(texts), f)
        self.port = free_port()
        doc = {
            "format": "borvd-config", "version": 1,
            "signs": [{"name": n, "port": ports[n], "groups": g, "default": "semaine"} if g else
                      {"name": n, "port": ports[n], "default": "semaine"} for n, g in self.SIGNS] +
                     [{"name": self.OFFLINE, "port": self.path("no-such-line"), "default": "semaine"}],
            "playlists": {"semaine": "semaine.json", "soldes": "soldes.json", "ferme": "ferme.json"},
            "schedule": [{"groups": ["magasin"], "playlist": "ferme", "days": ["sun"],
                          "from": "01:00", "to": "03:00"}],
            "http": {"listen": "127.0.0.1:%d" % self.port},
        }
        self.config_file = os.path.join(config, "borvd.json")
        with open(self.config_file, "w") as f:
            json.dump(doc, f, indent=2)

        self.borvd = self.spawn([ARGS.borvd, "--config", self.config_file, "--state-dir", self.path("state")],
                                "borvd.log")
        self.base = "http://127.0.0.1:%d" % self.port
        # Every sign first gets its default playlist: the tests start from signs at rest.
        wait_for("borvd's signs online and written", self.all_settled, 90)

        self.driver = self.browser("fr-FR,fr")

    def browser(self, languages):
        """A headless Chromium of its own profile folder, asking for the languages given."""
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.dir)
        options = webdriver.ChromeOptions()
        options.binary_location = ARGS.browser
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                  "--disable-sync", "--disable-extensions", "--lang=" + languages.split(",")[0],
                  "--user-data-dir=" + profile, "--window-size=1280,900"):
            options.add_argument(a)
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
        service = DriverService(executable_path=ARGS.driver, port=free_port(),
                                log_path=os.path.join(profile, "chromedriver.log"),
                                env=dict(os.environ, LANG="C.UTF-8"))
        driver = webdriver.Chrome(service=service, options=options)
        driver.set_page_load_timeout(30)
        return driver

    def get(self, route):
        with urllib.request.urlopen(self.base + route, timeout=10) as r:
            return json.loads(r.read())

    def all_settled(self):
        if self.borvd.poll() is not None:
            raise AssertionError("borvd ended: " + self.log("borvd.log"))
        try:
            data = self.get("/api/v1/signs")
        except (urllib.error.URLError, ConnectionError, OSError, ValueError):
            return False
        signs = data if isinstance(data, list) else data.get("signs", [])
        return len(signs) == len(self.SIGNS) + 1 and all(
            s.get("online") and not s.get("writing") and (s.get("playlist") or {}).get("name") == "semaine"
            for s in signs if s["name"] != self.OFFLINE)

    def log(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def eeprom(self, sign):
        with open(self.path(sign + ".eeprom"), "rb") as f:
            return f.read()

    def config(self):
        with open(self.config_file) as f:
            return json.load(f)

    def close(self):
        if self.driver:
            try:
                self.driver.quit()
            except WebDriverException:
                pass
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in reversed(self.procs):
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if os.environ.get("BORV_KEEP_TEST_DIR"):
            print("kept", self.dir, file=sys.stderr)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


class PageTest(unittest.TestCase):
    bench = None

    @classmethod
    def setUpClass(cls):
        cls.bench = Bench()

    @classmethod
    def tearDownClass(cls):
        if cls.bench:
            cls.bench.close()

    def setUp(self):
        self.d = self.bench.driver
        self.d.get(self.bench.base + "/")
        self.until("the page's first load", lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def until(self, what, condition, timeout=30):
        try:
            return WebDriverWait(self.d, timeout, 0.05,
                                 ignored_exceptions=(StaleElementReferenceException,)).until(condition)
        except Exception as e:
            raise AssertionError("timed out waiting for %s (%s); page says: %s" % (
                what, type(e).__name__, self.d.find_element(By.ID, "message").text)) from None

    def card(self, name):
        return self.d.find_element(By.CSS_SELECTOR, 'article.card[data-sign="%s"]' % name)

    def tab(self, view):
        self.d.find_element(By.ID, "tab-" + view).click()

    def test_lists_the_signs_in_french(self):
        names = self.until("three cards", lambda d: [
            c.get_attribute("data-sign") for c in d.find_elements(By.CSS_SELECTOR, "article.card")] or None)
        self.assertEqual(names, [n for n, _ in Bench.SIGNS] + [Bench.OFFLINE])
        offline = self.card(Bench.OFFLINE)
        self.assertEqual(offline.find_element(By.CSS_SELECTOR, ".status").text, "hors ligne")
        for button in offline.find_elements(By.CSS_SELECTOR, ".actions button"):
            self.assertFalse(button.is_enabled())
        for name in names[:-1]:
            card = self.card(name)
            self.until(name + " online", lambda d: "en ligne" == card.find_element(By.CSS_SELECTOR, ".status").text)
            self.assertEqual(card.find_element(By.CSS_SELECTOR, "button.notify").text, "Notifier")
            # The sign's picture comes from the service and is a real image, the simulator's size
            # or a multiple of it (96 x 8 dots).
            size = self.until(name + "'s picture", lambda d: d.execute_script(
                "const i = arguments[0].querySelector('img.led');"
                "return i && i.complete && i.naturalWidth > 0 ? [i.naturalWidth, i.naturalHeight] : null",
                self.card(name)))
            self.assertEqual(size[0] * 8, size[1] * 96)
        self.assertEqual(self.d.find_element(By.ID, "tab-schedule").text, "Programme")

    def test_english_for_a_browser_in_english(self):
        other = self.bench.browser("en-US,en")
        try:
            other.get(self.bench.base + "/")
            WebDriverWait(other, 30, 0.05).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, 'article.card[data-sign="hall"] .status'))
            self.assertEqual(other.find_element(By.ID, "tab-schedule").text, "Schedule")
            card = other.find_element(By.CSS_SELECTOR, 'article.card[data-sign="hall"]')
            self.assertEqual(card.find_element(By.CSS_SELECTOR, "button.notify").text, "Notify")
            self.assertEqual(card.find_element(By.CSS_SELECTOR, ".status").text, "online")
        finally:
            other.quit()

    def test_notification_reaches_the_sign(self):
        text = "Bonjour%d" % (os.getpid() % 10000)
        self.until("the card", lambda d: self.card("vitrine").find_element(By.CSS_SELECTOR, "button.notify").is_enabled())
        self.card("vitrine").find_element(By.CSS_SELECTOR, "button.notify").click()
        self.until("the form", lambda d: d.find_element(By.ID, "notify-text").is_displayed())
        self.d.find_element(By.ID, "notify-text").send_keys(text)
        seconds = self.d.find_element(By.ID, "notify-seconds")
        seconds.clear()
        seconds.send_keys("60")
        self.d.find_element(By.ID, "notify-send").click()
        wait_for("the notification on the emulated sign", lambda: text in self.bench.log("vitrine.log"))
        self.assertNotIn(text, self.bench.log("caisse.log"))
        # The card follows the service's events.
        self.until("the card's notification", lambda d: text in self.card("vitrine").text)

    def test_rules_added_stretched_moved_and_deleted_in_the_grid_are_in_the_schedule(self):
        self.tab("schedule")
        Select(self.d.find_element(By.ID, "schedule-target")).select_by_value("sign:caisse")
        # The group's rule reaches caisse and is drawn on Sunday.
        self.until("the group's rule", lambda d: d.find_elements(By.CSS_SELECTOR, '.lane[data-day="sun"] .rule'))
        self.assertFalse(self.d.find_element(By.ID, "rule-form").is_displayed())
        self.d.find_element(By.CSS_SELECTOR, '.cell[data-day="wed"][data-hour="10"]').click()
        form = self.until("the rule's form", lambda d: d.find_element(By.ID, "rule-form") if
                          d.find_element(By.ID, "rule-form").is_displayed() else None)
        Select(self.d.find_element(By.ID, "rule-playlist")).select_by_value("soldes")
        self.d.find_element(By.ID, "rule-apply").click()
        block = self.until("the new rule", lambda d: d.find_element(By.CSS_SELECTOR, '.lane[data-day="wed"] .rule'))
        # Stretched by two hours with the pointer, by the block's right edge.
        handle = block.find_element(By.CSS_SELECTOR, ".stretch")
        lane = self.d.find_element(By.CSS_SELECTOR, '.lane[data-day="wed"]')
        hour, row = lane.size["width"] / 24, lane.size["height"]
        ActionChains(self.d).click_and_hold(handle).move_by_offset(10, 0).move_by_offset(int(2 * hour) - 10, 0) \
            .release().perform()
        self.until("the stretched rule", lambda d: self.d.find_element(By.ID, "rule-to").get_attribute("value") == "13:00")
        self.assertEqual(form.find_element(By.ID, "rule-from").get_attribute("value"), "10:00")
        # Moved by its body a day down and an hour later.
        block = self.d.find_element(By.CSS_SELECTOR, '.lane[data-day="wed"] .rule .label')
        ActionChains(self.d).click_and_hold(block).move_by_offset(10, 0) \
            .move_by_offset(int(hour) - 10, row).release().perform()
        self.until("the moved rule", lambda d: d.find_elements(By.CSS_SELECTOR, '.lane[data-day="thu"] .rule'))
        self.assertEqual(self.d.find_element(By.ID, "rule-from").get_attribute("value"), "11:00")
        self.assertEqual(self.d.find_element(By.ID, "rule-to").get_attribute("value"), "14:00")
        self.d.find_element(By.ID, "schedule-save").click()

        def added():
            rules = self.bench.config().get("schedule", [])
            return [r for r in rules if r.get("signs") == ["caisse"] and r.get("playlist") == "soldes"]
        rules = wait_for("the rule in the configuration file", added)
        self.assertEqual(len(rules), 1)
        self.assertEqual(rules[0]["days"], ["thu"])
        self.assertEqual(rules[0]["from"][:5], "11:00")
        self.assertEqual(rules[0]["to"][:5], "14:00")
        # The rule that was there is kept as it was.
        group_rule = {"groups": ["magasin"], "playlist": "ferme", "days": ["sun"], "from": "01:00", "to": "03:00"}
        self.assertIn(group_rule, self.bench.config()["schedule"])

        # The group's rule deleted, the new one kept.
        self.until("the saved schedule", lambda d: "dirty" not in d.find_element(By.ID, "schedule-save").get_attribute("class"))
        self.d.find_element(By.CSS_SELECTOR, '.lane[data-day="sun"] .rule').click()
        self.until("the rule's form", lambda d: d.find_element(By.ID, "rule-form").is_displayed())
        self.d.find_element(By.ID, "rule-delete").click()
        self.d.find_element(By.ID, "schedule-save").click()
        wait_for("the rule gone from the configuration file", lambda: group_rule not in self.bench.config()["schedule"])
        self.assertEqual(added(), rules)

    def test_clock_and_restart_reach_the_sign_and_end(self):
        # The button, the frame that sign receives for it, the page's word once its job has ended.
        for button, frame, done in (("clock", "<- h", "Terminé : Mettre à l’heure."),
                                    ("restart", "<- C", "Terminé : Redémarrer.")):
            with self.subTest(button):
                before = self.bench.log("hall.log").count(frame)
                self.until("the button", lambda d: self.card("hall").find_element(
                    By.CSS_SELECTOR, "button." + button).is_enabled())
                self.card("hall").find_element(By.CSS_SELECTOR, "button." + button).click()
                wait_for(button + " on the emulated sign", lambda: self.bench.log("hall.log").count(frame) > before)
                self.until("the job's end", lambda d: d.find_element(By.ID, "message").text == done)

    def test_group_notification_reaches_its_signs_only(self):
        text = "Groupe%d" % (os.getpid() % 10000)
        self.until("the group", lambda d: d.find_elements(By.CSS_SELECTOR, '#groups [data-group="magasin"] button.notify'))
        self.d.find_element(By.CSS_SELECTOR, '#groups [data-group="magasin"] button.notify').click()
        self.until("the form", lambda d: d.find_element(By.ID, "notify-text").is_displayed())
        self.d.find_element(By.ID, "notify-text").send_keys(text)
        self.d.find_element(By.ID, "notify-send").click()
        for sign in ("vitrine", "caisse"):
            wait_for("the notification on " + sign, lambda: text in self.bench.log(sign + ".log"))
        self.until("the answer", lambda d: d.find_element(By.ID, "message").text == "Envoyé.")
        self.assertNotIn(text, self.bench.log("hall.log"))

    def test_playlist_edited_and_written_is_on_the_sign(self):
        self.tab("playlists")
        Select(self.d.find_element(By.ID, "playlist-select")).select_by_value("soldes")
        self.until("the playlist's message", lambda d: d.find_elements(By.CSS_SELECTOR, "#messages .f-text input"))
        text = self.d.find_element(By.CSS_SELECTOR, "#messages .f-text input")
        self.assertEqual(text.get_attribute("value"), "Soldes")
        memory = self.until("the memory meter", lambda d: float(d.find_element(By.ID, "playlist-memory").get_attribute("value")))
        text.clear()
        text.send_keys("Premier")
        self.d.find_element(By.ID, "playlist-add").click()
        second = self.until("a second message", lambda d: (d.find_elements(By.CSS_SELECTOR, "#messages .f-text input") + [None, None])[1])
        second.send_keys("Second")
        Select(self.d.find_elements(By.CSS_SELECTOR, "#messages .f-mode select")[1]).select_by_value("F")
        # Reordered: the new message first.
        self.d.find_elements(By.CSS_SELECTOR, "#messages button.up")[1].click()
        self.until("the reordering", lambda d: d.find_element(By.CSS_SELECTOR, "#messages .f-text input")
                   .get_attribute("value") == "Second")
        self.d.find_element(By.ID, "playlist-save").click()

        def saved():
            with open(self.bench.path("config", "soldes.json")) as f:
                doc = json.load(f)
            return doc if [m["text"] for m in doc["messages"]] == ["Second", "Premier"] else None
        doc = wait_for("the playlist file", saved)
        self.assertEqual([m["mode"] for m in doc["messages"]], ["F", "D"])
        # The service counts the second message.
        self.until("the memory meter", lambda d: float(d.find_element(By.ID, "playlist-memory").get_attribute("value")) > memory)

        Select(self.d.find_element(By.ID, "playlist-sign")).select_by_value("hall")
        self.d.find_element(By.ID, "playlist-write").click()
        wait_for("the playlist in the sign's EEPROM", lambda: b"Second" in self.bench.eeprom("hall")
                 and b"Premier" in self.bench.eeprom("hall"), 60)
        self.assertNotIn(b"Premier", self.bench.eeprom("vitrine"))
        # Written as saved: the card names the playlist.
        self.tab("signs")
        self.until("hall's card", lambda d: "soldes (2 messages)" in self.card("hall").find_element(By.CSS_SELECTOR, ".holding").text)

    def test_why_names_the_rule_in_force(self):
        # A rule for vitrine from this hour on, two hours long, above the others, added in the grid.
        now = datetime.datetime.now()
        day = ["mon", "tue", "wed", "thu", "fri", "sat", "sun"][now.weekday()]
        if not (now.weekday() == 6 and 1 <= now.hour < 3):  # the group's rule on Sunday night
            why = self.card("vitrine").find_element(By.CSS_SELECTOR, ".why")
            why.find_element(By.TAG_NAME, "summary").click()
            self.assertIn("par défaut", why.text)
        self.tab("schedule")
        Select(self.d.find_element(By.ID, "schedule-target")).select_by_value("sign:vitrine")
        self.d.find_element(By.CSS_SELECTOR, '.cell[data-day="%s"][data-hour="%d"]' % (day, now.hour)).click()
        self.until("the rule's form", lambda d: d.find_element(By.ID, "rule-form").is_displayed())
        Select(self.d.find_element(By.ID, "rule-playlist")).select_by_value("ferme")
        self.d.execute_script("arguments[0].value = arguments[1]", self.d.find_element(By.ID, "rule-to"),
                              "%02d:00" % ((now.hour + 2) % 24))
        self.d.find_element(By.ID, "rule-priority").send_keys("5")
        self.d.find_element(By.ID, "rule-apply").click()
        self.d.find_element(By.ID, "schedule-save").click()
        wait_for("the rule in the configuration file", lambda: any(
            r.get("signs") == ["vitrine"] and r.get("priority") == 5 for r in self.bench.config()["schedule"]))
        index = [r.get("signs") == ["vitrine"] and r.get("priority") == 5
                 for r in self.bench.config()["schedule"]].index(True)
        self.tab("signs")
        self.d.execute_script("document.querySelector('article.card[data-sign=\"vitrine\"] .why').open = true")
        # The card is drawn again with each of the sign's events; the answer stays open.
        expected = "règle %d" % (index + 1)
        try:
            self.until("the rule in force", lambda d: expected in self.why("vitrine") and "ferme" in self.why("vitrine"))
        except AssertionError as e:
            raise AssertionError("%s; the card says %r; the service says %r" % (
                e, self.why("vitrine"), self.bench.get("/api/v1/signs/vitrine")["rule"])) from None

    def why(self, sign):
        return self.d.execute_script(
            "const w = document.querySelector('article.card[data-sign=\"' + arguments[0] + '\"] .why[open] .why-text');"
            "return w ? w.textContent : ''", sign)

    def test_characters_the_sign_cannot_show_are_named(self):
        self.tab("playlists")
        Select(self.d.find_element(By.ID, "playlist-select")).select_by_value("ferme")
        text = self.until("the playlist's message", lambda d: (d.find_elements(By.CSS_SELECTOR, "#messages .f-text input") + [None])[0])
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "#playlist-warnings li"), [])
        text.send_keys(" \u2603")
        self.d.find_element(By.ID, "playlist-save").click()
        warning = self.until("the warning", lambda d: (d.find_elements(By.CSS_SELECTOR, "#playlist-warnings li") + [None])[0])
        self.assertIn("\u2603", warning.text)
        self.assertIn("Message 1", warning.text)

    def test_an_edit_is_checked_before_it_is_saved(self):
        # Typed, not saved: the service's check names the character, counts the message added and
        # draws the edited list; the file stays as it was.
        self.tab("playlists")
        Select(self.d.find_element(By.ID, "playlist-select")).select_by_value("semaine")
        text = self.until("the playlist's message", lambda d: (d.find_elements(By.CSS_SELECTOR, "#messages .f-text input") + [None])[0])
        self.assertEqual(text.get_attribute("value"), "Semaine")
        with open(self.bench.path("config", "semaine.json"), "rb") as f:
            before = f.read()
        memory = self.until("the memory meter", lambda d: float(d.find_element(By.ID, "playlist-memory").get_attribute("value")))
        self.until("the saved list's picture", lambda d: d.find_element(By.ID, "playlist-preview").get_attribute("src").startswith("http"))
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "#playlist-warnings li"), [])
        text.send_keys(" ₹")
        warning = self.until("the warning", lambda d: (d.find_elements(By.CSS_SELECTOR, "#playlist-warnings li") + [None])[0])
        self.assertIn("₹", warning.text)
        self.assertIn("Message 1", warning.text)
        self.until("the edited list's picture", lambda d: d.find_element(By.ID, "playlist-preview").get_attribute("src").startswith("blob:")
                   and d.execute_script("const i = document.getElementById('playlist-preview'); return i.complete && i.naturalWidth > 0"))
        self.d.find_element(By.ID, "playlist-add").click()
        self.until("the meter counting the message added", lambda d: float(d.find_element(By.ID, "playlist-memory").get_attribute("value")) > memory)
        # A value the sign does not take: the service's reason, naming the message and the field.
        speed = self.d.find_elements(By.CSS_SELECTOR, "#messages .f-speed input")[1]
        speed.clear()
        speed.send_keys("300")
        refused = self.until("the refusal", lambda d: (d.find_elements(By.CSS_SELECTOR, "#playlist-warnings li.invalid") + [None])[0])
        # (the document's messages are numbered from 0)
        self.assertIn('message 1, champ "speed"', refused.text)
        with open(self.bench.path("config", "semaine.json"), "rb") as f:
            self.assertEqual(f.read(), before)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--borvd", required=True)
    parser.add_argument("--signsim", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.browser = find_browser()
    ARGS.driver = find_driver()
    if webdriver is None or not ARGS.browser or not ARGS.driver:
        print("SKIP: chromium, chromium-driver or python3-selenium is missing")
        return SKIP
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
