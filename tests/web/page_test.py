#!/usr/bin/python3
"""The web page in headless Chromium, against carvelin-cli.

Every golden file and every sample (../shared/samples, when it is there)
goes through the page, by the file input and by folder drops; the statuses
are the command line's, the zip of "download all" holds its bytes under the
paths inside the drop, a refused file and a failed one say why, and the page
asks for nothing but its own files.

Usage: page_test.py --site build-web/site --cli build/carvelin-cli
       [--screenshot PNG]  (instead of the tests: the page after a run)
"""
import argparse
import io
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from serve_site import Site  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = REPO.parent / "shared" / "samples"
OWN_FILES = {"/", "/index.html", "/carvelin.js", "/carvelin-wasm.js", "/carvelin.png",
             "/carvelin-192.png", "/carvelin-512.png", "/manifest.webmanifest", "/service-worker.js",
             "/favicon.ico"}
ARGS = None
READ_ROWS = (REPO / "tests" / "web" / "read-rows.js").read_text(encoding="utf-8")


def golden_and_samples():
    """Every .srt and .smi file of the golden data and of the samples."""
    folders = [REPO / "tests" / "data"] + ([SAMPLES] if SAMPLES.is_dir() else [])
    return sorted(p for folder in folders for p in folder.rglob("*")
                  if p.suffix.lower() in (".srt", ".smi") and p.is_file())


def picked_goldens():
    """The golden files and samples for the file input, by name, one of each
    name: picked files have no folder, and the page takes two of one name,
    size and time for one file."""
    by_name = {}
    for path in golden_and_samples():
        by_name.setdefault(path.name, path)
    return sorted(by_name.values(), key=lambda path: path.name)


def cli_reference(inputs, options=(), ordered=False):
    """What carvelin-cli makes of each input (path inside the drop -> its
    bytes), each run alone under that path, as the page reads every file as
    it was given: {path: (status, reason)} and {output path: bytes}, a later
    output of the same path replacing an earlier one (with ordered, instead
    every output as [path, bytes] in the order written)."""
    statuses, outputs, in_order = {}, {}, []
    for name, data in inputs.items():
        with tempfile.TemporaryDirectory() as folder:
            target = pathlib.Path(folder, name)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            run = subprocess.run([str(ARGS.cli), *options, "--", name], cwd=folder, capture_output=True,
                                 encoding="utf-8", check=False)
            status, listed = run.stdout.rstrip("\n").split("\t")
            assert listed == name, run.stdout
            prefix = f"carvelin-cli: {name}: "
            reason = run.stderr.rstrip("\n")
            assert reason == "" or reason.startswith(prefix), run.stderr
            statuses[name] = (status, reason[len(prefix):])
            for path in sorted(pathlib.Path(folder).rglob("*")):
                relative = path.relative_to(folder).as_posix()
                if path.is_file() and relative != name:
                    outputs.pop(relative, None)
                    outputs[relative] = path.read_bytes()
                    in_order.append((relative, outputs[relative]))
    return statuses, in_order if ordered else outputs


class Browser:
    """Headless Chromium on the served page, in the given language, saving
    downloads into a folder of its own."""

    def __init__(self, site, language, url=None):
        self.downloads = pathlib.Path(tempfile.mkdtemp(prefix="carvelin-downloads-"))
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=1100,760",
                         f"--lang={language}"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "intl.accept_languages": language,
            "download.default_directory": str(self.downloads),
            "download.prompt_for_download": False,
        })
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        self.site = site
        self.driver.get(url or site.url)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.downloads, ignore_errors=True)

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def wait(self, condition, timeout=120):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(
            lambda driver: condition())

    def rows(self):
        """Every row as drawn, the list scrolled through (read-rows.js)."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            f"({READ_ROWS})().then(done, (error) => done(String(error)));")

    def row_count(self):
        return self.driver.execute_script(
            "return Number(document.getElementById('list').getAttribute('aria-rowcount')) - 1")

    def pick(self, paths, expected_rows):
        self.element("files").send_keys("\n".join(str(p) for p in paths))
        self.wait(lambda: self.row_count() == expected_rows)

    def convert(self):
        self.element("convert").click()
        self.wait(lambda: self.element("convert").is_enabled())
        rows = self.rows()
        assert all(row["status"] for row in rows), rows
        return rows

    def download_all(self):
        zip_path = self.downloads / "carvelin-outputs.zip"
        zip_path.unlink(missing_ok=True)
        self.element("download-all").click()
        self.wait(lambda: zip_path.exists() and not any(self.downloads.glob("*.crdownload")))
        with zipfile.ZipFile(io.BytesIO(zip_path.read_bytes())) as archive:
            return {info.filename: archive.read(info) for info in archive.infolist()}

    def set_options(self, fields):
        """Sets the #options fields ({id: value}; True/False for a box) as
        a user would, each telling the page it changed."""
        self.driver.execute_script("""
          for (const [id, value] of Object.entries(arguments[0])) {
            const field = document.getElementById(id);
            if (typeof value === 'boolean') field.checked = value;
            else field.value = value;
            field.dispatchEvent(new Event(field.type === 'text' ? 'input' : 'change'));
          }""", fields)

    def drop_made(self, files, expected_rows):
        self.driver.execute_script(MADE_FILES_DROP, files)
        self.wait(lambda: self.row_count() == expected_rows)

    def progress(self):
        return self.driver.execute_script(
            "const p = document.getElementById('progress'); return [p.value, p.max]")

    def convert_quietly(self):
        """Converts without reading the rows while it runs; returns the
        seconds from the click until the last row is done."""
        started = time.monotonic()
        self.element("convert").click()
        self.wait(lambda: self.driver.execute_script(
            "return !document.getElementById('convert').disabled"), timeout=600)
        return time.monotonic() - started

    def messages(self):
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#messages li")]

    def folder_files(self, folder):
        """Chooses the folder in an input of the test's own (not the page's),
        so that its files, with their paths inside it, can be dropped."""
        self.driver.execute_script("""
          const input = document.createElement('input');
          input.type = 'file'; input.id = 'test-folder'; input.webkitdirectory = true;
          input.style.cssText = 'position:absolute;opacity:0';
          document.body.append(input);""")
        self.element("test-folder").send_keys(str(folder))
        self.wait(lambda: self.driver.execute_script(
            "return document.getElementById('test-folder').files.length > 0"))

    def own_requests_only(self, test):
        test.assertLessEqual(set(self.site.requests), OWN_FILES, self.site.requests)
        resources = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((entry) => entry.name)")
        for name in resources:
            test.assertTrue(name.startswith(self.site.url), name)
        severe = [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]
        test.assertEqual(severe, [])


def walk_order(path):
    """carvelin-cli -r's order: a folder's files by name, then its
    subfolders by name."""
    parts = path.split("/")
    return [(1, part) for part in parts[:-1]] + [(0, parts[-1])]


def drop_tree(tmp):
    """A folder to drop: golden files and samples in subfolders, a file that
    is not a subtitle, Korean and long names. Returns it and its inputs by
    their paths inside the drop."""
    top = pathlib.Path(tmp, "자막 모음")
    inputs = {}
    for source in golden_and_samples():
        sub = "samples" if SAMPLES in source.parents else source.parent.name
        inputs[f"자막 모음/{sub}/{source.name}"] = source.read_bytes()
    documented = (REPO / "tests/data/sami/documented-layout.smi").read_bytes()
    inputs["자막 모음/한국어/영화 제목 (자막).smi"] = documented
    inputs[f"자막 모음/한국어/{'아주 긴 이름 ' * 9}{'x' * 40}.SMI"] = documented
    for name, data in inputs.items():
        pathlib.Path(tmp, name).parent.mkdir(parents=True, exist_ok=True)
        pathlib.Path(tmp, name).write_bytes(data)
    (top / "읽어보기.txt").write_text("not a subtitle\n", encoding="utf-8")
    return top, inputs


# Builds the drop from the test input's files: directory entries of the
# drag-and-drop file system API over those files, each folder read in two
# batches as browsers do with long folders.
FAKE_ENTRY_DROP = """
  const files = Array.from(document.getElementById('test-folder').files);
  const root = new Map();
  for (const file of files) {
    const parts = file.webkitRelativePath.split('/');
    let node = root;
    for (const part of parts.slice(0, -1)) {
      if (!node.has(part)) node.set(part, new Map());
      node = node.get(part);
    }
    node.set(parts[parts.length - 1], file);
  }
  const later = (fn) => setTimeout(fn, 0);
  function entry(name, node) {
    if (node instanceof File) {
      return { name, isFile: true, isDirectory: false, file: (ok) => later(() => ok(node)) };
    }
    const children = Array.from(node, ([child, value]) => entry(child, value)).reverse();
    const half = Math.ceil(children.length / 2);
    return { name, isFile: false, isDirectory: true, createReader() {
      const batches = [children.slice(0, half), children.slice(half), []];
      return { readEntries: (ok) => later(() => ok(batches.shift() || [])) };
    } };
  }
  const top = Array.from(root, ([name, node]) => entry(name, node));
  const drop = new Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(drop, 'dataTransfer', { value: {
    items: top.map((value) => ({ kind: 'file', webkitGetAsEntry: () => value })), files: [] } });
  document.getElementById('list-frame').dispatchEvent(drop);
"""

# The same files dropped as a browser's own DataTransfer holds them.
DATA_TRANSFER_DROP = """
  const transfer = new DataTransfer();
  for (const file of document.getElementById('test-folder').files) transfer.items.add(file);
  document.getElementById('list-frame').dispatchEvent(
    new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
"""

# Counts the frames, from now until the run ends, in which the row in
# progress was drawn out of the list's sight.
WATCH_BUSY_ROW = """
  window.busyOutOfSight = 0;
  let started = false;
  const check = () => {
    const running = document.getElementById('convert').disabled;
    started = started || running;
    const busy = document.querySelector('#rows tr.busy');
    if (busy) {
      const frame = document.getElementById('list-frame').getBoundingClientRect();
      const box = busy.getBoundingClientRect();
      if (box.bottom <= frame.top || box.top >= frame.bottom) window.busyOutOfSight += 1;
    }
    if (!started || running) requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
"""

# Drops files made inside the page (arguments[0]: [path, text] pairs; a
# text of "@BIG:N" is N bytes of cues), as directory entries like the
# drop above, so that thousands of files take no disk.
MADE_FILES_DROP = """
  const big = (size) => {
    const cue = (n) => `${n}\\r\\n00:00:01,000 --> 00:00:02,000\\r\\nA line of text for the cue\\r\\n\\r\\n`;
    const block = Array.from({ length: 1000 }, (_, i) => cue(i + 1)).join('');
    return new Array(Math.ceil(size / block.length)).fill(block);
  };
  const root = new Map();
  for (const [path, text] of arguments[0]) {
    const parts = path.split('/');
    let node = root;
    for (const part of parts.slice(0, -1)) {
      if (!node.has(part)) node.set(part, new Map());
      node = node.get(part);
    }
    const body = text.startsWith('@BIG:') ? big(Number(text.slice(5))) : [text];
    node.set(parts[parts.length - 1], new File(body, parts[parts.length - 1]));
  }
  const later = (fn) => Promise.resolve().then(fn);
  function entry(name, node) {
    if (node instanceof File) {
      return { name, isFile: true, isDirectory: false, file: (ok) => later(() => ok(node)) };
    }
    const children = Array.from(node, ([child, value]) => entry(child, value)).reverse();
    return { name, isFile: false, isDirectory: true, createReader() {
      const batches = [children, []];
      return { readEntries: (ok) => later(() => ok(batches.shift() || [])) };
    } };
  }
  const top = Array.from(root, ([name, node]) => entry(name, node));
  const drop = new Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(drop, 'dataTransfer', { value: { types: ['Files'],
    items: top.map((value) => ({ kind: 'file', webkitGetAsEntry: () => value })), files: [] } });
  document.getElementById('list-frame').dispatchEvent(drop);
"""

# The page's fields for each choice set, and carvelin-cli's arguments for it.
DEFAULT_CHOICES = {"language-names": False, "merge": False, "merge-names": "", "plain": False,
                   "encoding": "utf8-bom", "format": "srt", "shift": "", "fps": ""}
CHOICE_SETS = [
    ({**DEFAULT_CHOICES, "merge": True}, ["--merge"]),
    ({**DEFAULT_CHOICES, "merge": True, "merge-names": "ko,en"}, ["--merge=ko,en"]),
    ({**DEFAULT_CHOICES, "plain": True}, ["--plain"]),
    ({**DEFAULT_CHOICES, "encoding": "utf8"}, ["--encoding=utf8"]),
    ({**DEFAULT_CHOICES, "encoding": "cp949"}, ["--encoding=cp949"]),
    ({**DEFAULT_CHOICES, "format": "vtt"}, ["--format=vtt"]),
    ({"language-names": True, "merge": True, "merge-names": "", "plain": True, "encoding": "utf8", "format": "vtt",
      "shift": "1.5", "fps": "25:23.976"},
     ["--lang-names", "--merge", "--plain", "--encoding=utf8", "--format=vtt", "--shift=1.5", "--fps=25:23.976"]),
    ({**DEFAULT_CHOICES, "shift": "-2.25"}, ["--shift=-2.25"]),
    ({**DEFAULT_CHOICES, "fps": "25:23.976"}, ["--fps=25:23.976"]),
    ({**DEFAULT_CHOICES, "language-names": True, "shift": "+00:00:01,500", "fps": "23.976:25"},
     ["--lang-names", "--shift=+00:00:01,500", "--fps=23.976:25"]),
]
# Fields the command line refuses: the page's fields, the field the problem
# is shown beside, the arguments.
INVALID_CHOICES = [
    ({"shift": "1.5s"}, "shift", ["--shift=1.5s"]),
    ({"shift": "1:60"}, "shift", ["--shift=1:60"]),
    ({"fps": "25:0"}, "fps", ["--fps=25:0"]),
    ({"merge": True, "merge-names": "ko,,en"}, "merge-names", ["--merge=ko,,en"]),
    # What the two cannot be together is said beside the format.
    ({"format": "vtt", "encoding": "cp949"}, "format", ["--format=vtt", "--encoding=cp949"]),
]


def cli_usage_problem(options):
    """carvelin-cli's usage error for options, without its program name."""
    run = subprocess.run([str(ARGS.cli), *options, "--", "x.srt"], capture_output=True, encoding="utf-8",
                         check=False)
    assert run.returncode == 2, run
    return run.stderr.split("\n")[0].removeprefix("carvelin-cli: ")


def made_cues(count, seed, time_of=lambda t: t, mark="line"):
    """A SubRip file of count cues from a fixed seed (as core-test.js
    makes them), each time through time_of, each text marked with mark."""
    state = seed
    def step(limit):
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state % limit
    def clock(ms):
        return f"{ms // 3600000:02}:{ms // 60000 % 60:02}:{ms // 1000 % 60:02},{ms % 1000:03}"
    at, cues = 5000, []
    for i in range(1, count + 1):
        at += 400 + step(4000)
        end = at + 900 + step(2500)
        cues.append(f"{i}\r\n{clock(time_of(at))} --> {clock(time_of(end))}\r\n{mark} {i}\r\n")
        at = end
    return "\r\n".join(cues).encode("utf-8")


def cli_sync(folder, args):
    """carvelin-cli run in folder (a copy of it): standard error's lines
    less the program's name, and the outputs it wrote."""
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp, "work")
        shutil.copytree(folder, work)
        before = set(os.listdir(work))
        run = subprocess.run([str(ARGS.cli), *args], cwd=work, capture_output=True, encoding="utf-8", check=False)
        lines = [line.removeprefix("carvelin-cli: ") for line in run.stderr.splitlines()]
        outputs = {name: (work / name).read_bytes() for name in sorted(set(os.listdir(work)) - before)}
        return {"status": run.returncode, "lines": lines, "outputs": outputs}


SMALL_SRT = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n"


def zip_numbered(outputs):
    """The zip's names for outputs in run order ([path, bytes] pairs): a
    name met before, or one that differs in case only, numbered from 2
    before its extension, as two classes of one SAMI file are."""
    seen, named = set(), {}
    for path, data in outputs:
        name, n = path, 2
        while name.lower() in seen:
            stem, dot, ext = path.rpartition(".")
            name, n = f"{stem}.{n}.{ext}", n + 1
        seen.add(name.lower())
        named[name] = data
    return named


class PageTest(unittest.TestCase):
    site = None

    @classmethod
    def setUpClass(cls):
        cls.site_context = Site(ARGS.site)
        cls.site = cls.site_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.site_context.__exit__(None, None, None)

    def open(self, language, url=None):
        self.site.requests.clear()
        browser = Browser(self.site, language, url)
        self.addCleanup(browser.close)
        browser.wait(lambda: browser.driver.execute_script("return document.readyState") == "complete")
        return browser

    def check_run(self, browser, inputs, english, options=()):
        statuses, in_order = cli_reference(inputs, options, ordered=True)
        # Two files' outputs of one name (movie.srt and the movie.smi that
        # wrote it, both as WebVTT) are numbered in the zip.
        outputs = zip_numbered(in_order)
        rows = browser.convert()
        self.assertEqual([r["folder"] + r["name"] for r in rows], list(inputs))
        english_status = {"재기록성공": "Rewritten", "재기록실패": "Rewrite failed",
                          "변환성공": "Converted", "변환실패": "Conversion failed"}
        for row in rows:
            path = row["folder"] + row["name"]
            status, reason = statuses[path]
            self.assertEqual(row["status"], status, path)
            self.assertEqual(row["shown"], english_status[status] if english else status, path)
            if english:
                self.assertEqual(row["reason"], reason, path)
            else:
                self.assertEqual(row["reason"] != "", reason != "", path)
        progress = browser.driver.execute_script(
            "const p = document.getElementById('progress'); return [p.value, p.max]")
        self.assertEqual(progress, [len(inputs), len(inputs)])
        zipped = browser.download_all()
        self.assertEqual(sorted(zipped), sorted(outputs))
        for name, data in outputs.items():
            self.assertEqual(zipped[name], data, name)
        return rows

    def test_every_file_through_the_file_input_gives_the_command_line_s_bytes(self):
        browser = self.open("en-US")
        sources = picked_goldens()
        browser.pick(sources, len(sources))
        self.check_run(browser, {p.name: p.read_bytes() for p in sources}, english=True)
        browser.own_requests_only(self)

    def test_a_folder_dropped_as_entries_keeps_its_paths(self):
        with tempfile.TemporaryDirectory() as tmp:
            top, inputs = drop_tree(tmp)
            browser = self.open("ko")
            browser.folder_files(top)
            browser.driver.execute_script(FAKE_ENTRY_DROP)
            browser.wait(lambda: browser.row_count() == len(inputs))
            # The folder's other file is passed over without a word.
            self.assertEqual(browser.messages(), [])
            self.check_run(browser, dict(sorted(inputs.items(), key=lambda kv: walk_order(kv[0]))),
                           english=False)
            browser.own_requests_only(self)

    def test_a_folder_in_a_data_transfer_keeps_its_paths(self):
        with tempfile.TemporaryDirectory() as tmp:
            top, inputs = drop_tree(tmp)
            browser = self.open("en-US")
            browser.folder_files(top)
            browser.driver.execute_script(DATA_TRANSFER_DROP)
            browser.wait(lambda: browser.row_count() == len(inputs))
            listed = [row["folder"] + row["name"] for row in browser.rows()]
            self.assertEqual(sorted(listed), sorted(inputs))
            # Outputs named after their languages, as with carvelin-cli --lang-names.
            browser.element("language-names").click()
            rows = self.check_run(browser, {path: inputs[path] for path in listed}, english=True,
                                  options=["--lang-names"])
            self.assertIn("documented-layout.en.srt",
                          [name for row in rows for name in row["outputs"]])

    def test_each_choice_and_all_together_give_the_command_line_s_bytes(self):
        browser = self.open("en-US")
        sources = picked_goldens()
        browser.pick(sources, len(sources))
        inputs = {p.name: p.read_bytes() for p in sources}
        for fields, options in CHOICE_SETS:
            with self.subTest(options=options):
                browser.set_options(fields)
                self.check_run(browser, inputs, english=True, options=options)

    def test_a_sync_to_a_reference_gives_the_command_line_s_timing_and_report(self):
        with tempfile.TemporaryDirectory() as tmp:
            movie = pathlib.Path(tmp, "movie.srt")
            movie.write_bytes(made_cues(150, 7))
            release = pathlib.Path(tmp, "release.en.srt")
            release.write_bytes(made_cues(150, 7, lambda t: (t * 1001 + 480) // 960 + 2345, "other words"))
            unrelated = pathlib.Path(tmp, "unrelated.srt")
            unrelated.write_bytes(made_cues(150, 99))
            browser = self.open("en-US")
            browser.pick([movie], 1)
            browser.element("sync-to").send_keys(str(release))
            self.assertEqual(browser.element("sync-to-name").text, "Reference: release.en.srt")
            browser.set_options({"shift": "-0.5"})
            expected = cli_sync(tmp, ["--sync-to=release.en.srt", "--shift=-0.5", "--", "movie.srt"])
            row = browser.convert()[0]
            self.assertEqual(f"movie.srt: {row['synced']}", expected["lines"][0])
            self.assertIn("25→23.976 fps", row["synced"])
            self.assertEqual(browser.download_all(), expected["outputs"])
            # Another film's subtitle: the file fails, in the same words.
            browser.element("sync-to").send_keys(str(unrelated))
            browser.set_options({"shift": ""})
            refused = cli_sync(tmp, ["--sync-to=unrelated.srt", "--", "movie.srt"])
            row = browser.convert()[0]
            self.assertEqual((row["status"], f"movie.srt: {row['reason']}", row["synced"], row["outputs"]),
                             ("재기록실패", refused["lines"][0], "", []))
            # Without a reference the times are the file's own.
            browser.element("sync-to-clear").click()
            self.assertEqual(browser.element("sync-to-name").text, "")
            self.check_run(browser, {"movie.srt": movie.read_bytes()}, english=True)

    def test_an_invalid_value_is_said_beside_its_field_and_nothing_runs(self):
        browser = self.open("en-US")
        browser.drop_made([["a/x.srt", SMALL_SRT]], 1)
        browser.convert()
        for fields, field, options in INVALID_CHOICES:
            with self.subTest(options=options):
                browser.set_options(fields)
                problem = cli_usage_problem(options)
                browser.wait(lambda: browser.element(f"{field}-problem").text == problem)  # noqa: B023
                self.assertEqual(browser.element(field).get_attribute("aria-invalid"), "true")
                browser.element("convert").click()
                browser.wait(lambda: browser.messages() == ["Not converted: an option is not valid"])
                # The last run's outputs stay.
                self.assertEqual(browser.rows()[0]["outputs"], ["x.UTF8.srt"])
                self.assertTrue(browser.element("convert").is_enabled())
                browser.set_options(DEFAULT_CHOICES)
                browser.wait(lambda: browser.element(f"{field}-problem").text == "")  # noqa: B023
        # Korean, with the command line's own words.
        browser = self.open("ko-KR")
        browser.set_options({"shift": "2s"})
        browser.wait(lambda: browser.element("shift-problem").text
                     == f"잘못된 값: {cli_usage_problem(['--shift=2s'])}")

    def test_refused_duplicate_and_failed_files_say_so(self):
        with tempfile.TemporaryDirectory() as tmp:
            notes = pathlib.Path(tmp, "notes.txt")
            notes.write_text("not a subtitle\n", encoding="utf-8")
            # Larger than the page's memory can hold: it fails, the next converts.
            huge = pathlib.Path(tmp, "huge.srt")
            with open(huge, "wb") as sparse:
                sparse.truncate(2**31 - 1)
            no_class = REPO / "tests/data/sami/noclass-sync-without-paragraphs.smi"
            fine = REPO / "tests/data/srt/encodings/utf8.srt"
            browser = self.open("en-US")
            # Refused before anything is read, with the way to convert it.
            browser.pick([notes, no_class, huge, fine], 2)
            browser.pick([fine, no_class], 2)
            self.assertEqual(sorted(browser.messages()), [
                "huge.srt: too large for this page (over 400 MB); convert it with the desktop "
                "programs (Carvelin, carvelin-cli)",
                "notes.txt: not a subtitle file (.srt or .smi)"])
            self.assertIn("400 MB", browser.element("limit").text)
            rows = browser.convert()
            self.assertEqual([(r["status"], r["reason"], r["outputs"]) for r in rows], [
                ("변환실패", "no language class found (no P tag names a Class)", []),
                ("재기록성공", "", ["utf8.UTF8.srt"]),
            ])
            self.assertEqual(browser.messages(), ["Work finished (1 failed)"])
            # Each output can be saved on its own.
            browser.driver.find_element(By.CSS_SELECTOR, "#rows tr:nth-child(2) .outputs a").click()
            saved = browser.downloads / "utf8.UTF8.srt"
            browser.wait(lambda: saved.exists() and not any(browser.downloads.glob("*.crdownload")))
            self.assertEqual(saved.read_bytes(), cli_reference({"utf8.srt": fine.read_bytes()})[1]["utf8.UTF8.srt"])
            # Delete and Delete all work on the list the core keeps.
            browser.driver.find_elements(By.CSS_SELECTOR, "#rows tr")[0].click()
            browser.element("delete").click()
            browser.wait(lambda: [r["name"] for r in browser.rows()] == ["utf8.srt"])
            self.assertEqual(browser.rows()[0]["outputs"], ["utf8.UTF8.srt"])
            browser.element("delete-all").click()
            browser.wait(lambda: browser.rows() == [])
            browser.own_requests_only(self)

    def test_two_files_of_one_name_from_two_folders_are_two_rows_and_both_reach_the_zip(self):
        with tempfile.TemporaryDirectory() as tmp:
            first, second = pathlib.Path(tmp, "s1/episode.srt"), pathlib.Path(tmp, "s2/episode.srt")
            for path, source in ((first, "tests/data/srt/encodings/utf8.srt"),
                                 (second, "tests/data/srt/encodings/utf16le-lf.srt")):
                path.parent.mkdir()
                shutil.copyfile(REPO / source, path)
            browser = self.open("en-US")
            browser.pick([first], 1)
            browser.pick([second], 2)
            browser.pick([first], 2)  # the same file again: listed once
            browser.convert()
            reference = [cli_reference({"episode.srt": path.read_bytes()})[1]["episode.UTF8.srt"]
                         for path in (first, second)]
            self.assertEqual([row["outputs"] for row in browser.rows()],
                             [["episode.UTF8.srt"], ["episode.UTF8.2.srt"]])
            self.assertEqual(browser.download_all(),
                             {"episode.UTF8.srt": reference[0], "episode.UTF8.2.srt": reference[1]})
            # Dropped as folders, they keep their folders' paths.
            browser.element("delete-all").click()
            browser.drop_made([["top/s2/episode.srt", SMALL_SRT], ["top/s1/episode.srt", SMALL_SRT + "\r\n"]], 2)
            self.assertEqual([row["folder"] for row in browser.rows()], ["top/s1/", "top/s2/"])
            browser.convert()
            self.assertEqual(sorted(browser.download_all()), ["top/s1/episode.UTF8.srt", "top/s2/episode.UTF8.srt"])

    def test_zip_names_that_differ_in_case_only_are_numbered_and_a_folder_lists_in_walk_order(self):
        browser = self.open("en-US")
        files = [["d/sub/a.srt", SMALL_SRT], ["d/b.srt", SMALL_SRT], ["d/B.srt", SMALL_SRT + "\r\n"],
                 ["d/A.smi", "<SAMI><BODY><SYNC Start=0><P Class=KRCC>x</SAMI>"], ["d/c.srt", SMALL_SRT]]
        browser.drop_made(files, 5)
        self.assertEqual([row["folder"] + row["name"] for row in browser.rows()],
                         ["d/A.smi", "d/B.srt", "d/b.srt", "d/c.srt", "d/sub/a.srt"])
        browser.convert()
        zipped = browser.download_all()
        expected = zip_numbered([(path, data) for path, data in cli_reference(
            {path: data.encode() for path, data in sorted(files, key=lambda f: walk_order(f[0]))})[1].items()])
        self.assertIn("d/b.UTF8.2.srt", expected)
        self.assertEqual(zipped, expected)
        self.assertEqual(browser.rows()[2]["outputs"], ["b.UTF8.2.srt"])

    def test_stop_abandons_the_file_in_progress_and_keeps_what_is_done(self):
        browser = self.open("en-US")
        files = [[f"run/{i:03}.srt", SMALL_SRT] for i in range(40)] + [["run/500-big.srt", "@BIG:150000000"]]
        files += [[f"run/9{i:02}.srt", SMALL_SRT] for i in range(10)]
        browser.drop_made(files, len(files))
        browser.element("convert").click()
        browser.wait(lambda: browser.driver.execute_script(
            "const busy = document.querySelector('#rows tr.busy');"
            "return busy && busy.querySelector('.name').textContent === '500-big.srt'"), timeout=60)
        busy = int(browser.driver.execute_script("return document.querySelector('#rows tr.busy').dataset.row"))
        browser.element("stop").click()
        browser.wait(lambda: browser.element("convert").is_enabled())
        rows = browser.rows()
        self.assertEqual(rows[busy]["name"], "500-big.srt")
        self.assertEqual([bool(row["status"]) for row in rows], [True] * busy + [False] * (len(rows) - busy))
        self.assertEqual(rows[busy]["shown"], "")
        self.assertEqual(browser.messages(), ["Stopped"])
        self.assertEqual(len(browser.download_all()), busy)
        # The list converts again, whole.
        rows = browser.convert()
        self.assertEqual({row["status"] for row in rows}, {"재기록성공"})
        self.assertEqual(browser.messages(), ["Work finished"])

    def test_a_run_grows_linearly_with_the_number_of_files(self):
        browser = self.open("en-US")
        times = {}
        # From the drop to the last status: the rows listed, their files
        # read and converted. The first run warms the browser up; each
        # count's best of three runs.
        for count in (200, 1000, 2000) + (1000, 2000) * 2:
            browser.element("delete-all").click()
            browser.wait(lambda: browser.row_count() == 0)
            started = time.monotonic()
            browser.drop_made([[f"many/{i:05}.srt", SMALL_SRT] for i in range(count)], count)
            browser.driver.execute_script(WATCH_BUSY_ROW)
            browser.convert_quietly()
            seconds = time.monotonic() - started
            times[count] = min(times.get(count, seconds), seconds)
            self.assertEqual(browser.progress(), [count, count])
            # Each frame drawn during the run showed the row in progress.
            self.assertEqual(browser.driver.execute_script("return window.busyOutOfSight"), 0, count)
        # Twice the files in about twice the time (the square would be four).
        self.assertLess(times[2000] / times[1000], 2.8, times)
        # Only the rows in sight are in the document; scrolled through, the
        # list shows every file done, in order.
        self.assertLess(browser.driver.execute_script("return document.querySelectorAll('#rows tr').length"), 150)
        rows = browser.rows()
        self.assertEqual([row["name"] for row in rows], [f"{i:05}.srt" for i in range(2000)])
        self.assertEqual({row["status"] for row in rows}, {"재기록성공"})
        self.assertEqual({tuple(row["outputs"]) for row in rows[:3]},
                         {("00000.UTF8.srt",), ("00001.UTF8.srt",), ("00002.UTF8.srt",)})

    def test_a_long_list_keeps_the_row_with_the_keyboard_and_selects_every_row(self):
        browser = self.open("en-US")
        browser.drop_made([[f"long/{i:05}.srt", SMALL_SRT] for i in range(3000)], 3000)
        # The row with the keyboard, and whether it is wholly in the list's sight.
        active = lambda: browser.driver.execute_script(  # noqa: E731
            "const tr = document.activeElement, box = tr.getBoundingClientRect();"
            "const frame = document.getElementById('list-frame').getBoundingClientRect();"
            "return [tr.getAttribute('aria-rowindex'), box.top >= frame.top && box.bottom <= frame.bottom]")
        browser.driver.find_elements(By.CSS_SELECTOR, "#rows tr")[1].click()
        # Shift+End: from the row clicked to the last, which comes in sight.
        ActionChains(browser.driver).key_down(Keys.SHIFT).send_keys(Keys.END).key_up(Keys.SHIFT).perform()
        self.assertEqual(active(), ["3001", True])
        # Scrolled far from it, the row keeps the keyboard; Page Up moves from it.
        browser.driver.execute_script("document.getElementById('list-frame').scrollTop = 0")
        ActionChains(browser.driver).send_keys(Keys.PAGE_UP).perform()
        index, in_sight = active()
        self.assertTrue(int(index) < 3001 and in_sight, index)
        ActionChains(browser.driver).key_down(Keys.SHIFT).send_keys(Keys.END).key_up(Keys.SHIFT).perform()
        rows = browser.rows()
        self.assertEqual([i for i, row in enumerate(rows) if not row["selected"]],
                         list(range(int(index) - 2)))
        self.assertEqual(len(rows), 3000)
        ActionChains(browser.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(Keys.DELETE).perform()
        browser.wait(lambda: browser.row_count() == 0)
        self.assertEqual(browser.driver.execute_script("return document.querySelectorAll('#rows tr').length"), 0)

    def test_rows_are_selected_and_deleted_by_keyboard(self):
        browser = self.open("en-US")
        browser.drop_made([[f"k/{name}.srt", SMALL_SRT] for name in "abcde"], 5)
        keys = Keys
        browser.driver.find_elements(By.CSS_SELECTOR, "#rows tr")[0].click()
        chain = ActionChains(browser.driver)
        chain.send_keys(keys.ARROW_DOWN).key_down(keys.SHIFT).send_keys(keys.ARROW_DOWN).key_up(keys.SHIFT).perform()
        selected = lambda: browser.driver.execute_script(  # noqa: E731
            "return Array.from(document.querySelectorAll('#rows tr[aria-selected=true]'), (tr) => tr.dataset.row)")
        self.assertEqual(selected(), ["1", "2"])
        # Ctrl moves without selecting; Space adds the row.
        ActionChains(browser.driver).key_down(keys.CONTROL).send_keys(keys.ARROW_DOWN, keys.ARROW_DOWN, " ") \
            .key_up(keys.CONTROL).perform()
        self.assertEqual(selected(), ["1", "2", "4"])
        ActionChains(browser.driver).send_keys(keys.DELETE).perform()
        browser.wait(lambda: [row["name"] for row in browser.rows()] == ["a.srt", "d.srt"])
        self.assertEqual(browser.driver.execute_script("return document.activeElement.dataset.row"), "1")
        ActionChains(browser.driver).key_down(keys.CONTROL).send_keys("a").key_up(keys.CONTROL) \
            .send_keys(keys.DELETE).perform()
        browser.wait(lambda: browser.rows() == [])
        # Tab: the list is one stop, then the buttons, then the outputs' rows are not stops of their own.
        browser.drop_made([["t/x.srt", SMALL_SRT], ["t/y.srt", SMALL_SRT]], 2)
        browser.convert()
        order = browser.driver.execute_script("""
          const stops = [];
          for (const element of document.querySelectorAll('a[href], button, input, select, tr[tabindex]')) {
            if (element.tabIndex >= 0 && !element.disabled && !element.hidden) stops.push(element.id || element.tagName);
          }
          return stops;""")
        # The options after the buttons; the list of classes to merge only
        # with merging, the reference's class only with a reference.
        self.assertEqual(order, ["TR", "files", "folder", "delete-all", "convert", "download-all", "language-names",
                                 "merge", "plain", "encoding", "format", "shift", "fps", "sync-to"])

    def test_the_page_passes_the_accessibility_checker(self):
        axe = REPO / "tests/web/node_modules/axe-core/axe.min.js"
        browser = self.open("en-US")
        browser.drop_made([["a/x.srt", SMALL_SRT], ["a/y.srt", "not a cue"]], 2)
        browser.convert()
        browser.driver.find_elements(By.CSS_SELECTOR, "#rows tr")[0].click()
        browser.driver.execute_script(axe.read_text(encoding="utf-8"))
        for width in (1100, 380):
            browser.driver.set_window_size(width, 760)
            result = browser.driver.execute_async_script(
                "const done = arguments[0]; axe.run(document).then((r) => done(r.violations.map("
                "(v) => [v.id, v.nodes.map((n) => n.target.join(' '))])), (e) => done(String(e)));")
            self.assertEqual(result, [], width)

    def test_the_page_works_opened_from_disk(self):
        source = REPO / "tests/data/sami/documented-layout.smi"
        browser = self.open("en-US", (ARGS.site.resolve() / "index.html").as_uri())
        self.assertEqual(browser.element("convert").text, "Convert")
        browser.pick([source], 1)
        self.check_run(browser, {source.name: source.read_bytes()}, english=True)
        severe = [entry for entry in browser.driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(severe, [])

    def test_the_policy_reaches_the_worker_and_every_file_when_served(self):
        with tempfile.TemporaryDirectory() as tmp, Site(tmp) as other:
            pathlib.Path(tmp, "probe.js").write_text("self.reached = true;\n", encoding="utf-8")
            browser = self.open("en-US")
            policy = browser.driver.execute_script(
                "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
            for name in sorted(OWN_FILES - {"/favicon.ico"}):
                with urllib.request.urlopen(self.site.url + name.lstrip("/")) as response:
                    self.assertEqual(response.headers["Content-Security-Policy"], policy, name)
            # A worker started as the page starts its own, from a blob.
            outcome = browser.driver.execute_async_script("""
              const done = arguments[1];
              const code = `const url = ${JSON.stringify(arguments[0])};
                const tries = [fetch(url + 'probe.js').then(() => 'fetched', () => 'refused'),
                  new Promise((ok) => { try { importScripts(url + 'probe.js'); ok('imported'); }
                                        catch (e) { ok('refused'); } })];
                Promise.all(tries).then((r) => postMessage(r));`;
              const worker = new Worker(URL.createObjectURL(new Blob([code])));
              worker.onmessage = (event) => done(event.data);
              worker.onerror = (event) => done(['error: ' + event.message]);""", other.url)
            self.assertEqual(outcome, ["refused", "refused"])
            self.assertEqual(other.requests, [])

    def test_a_missing_core_or_no_webassembly_is_said_at_the_top_of_the_page(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp, "site")
            shutil.copytree(ARGS.site, copy)
            (copy / "carvelin-wasm.js").unlink()
            # A browser without WebAssembly: the page loaded again with none.
            no_wasm = {"source": "delete globalThis.WebAssembly;"}
            cases = [((copy / "index.html").as_uri(), None, "The converter's file (carvelin-wasm.js) is missing."),
                     (None, no_wasm, "This browser has no WebAssembly")]
            for url, script, said in cases:
                browser = self.open("en-US", url)
                if script:
                    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", script)
                    browser.driver.refresh()
                browser.wait(lambda: browser.element("fatal").is_displayed())
                self.assertIn(said, browser.element("fatal").text)
                self.assertFalse(browser.element("convert").is_enabled())
                self.assertFalse(browser.element("files").is_enabled())

    def test_only_a_drag_that_carries_files_shows_the_drop_outline(self):
        browser = self.open("en-US")
        outlined = browser.driver.execute_script("""
          const over = (transfer) => {
            document.getElementById('list-frame').dispatchEvent(
              new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
            const shown = document.body.classList.contains('dragging');
            document.dispatchEvent(new DragEvent('dragleave', { bubbles: true, dataTransfer: transfer }));
            return [shown, document.body.classList.contains('dragging')];
          };
          const text = new DataTransfer();
          text.setData('text/plain', 'a line of text');
          const file = new DataTransfer();
          file.items.add(new File(['x'], 'movie.smi'));
          return [over(text), over(file)];""")
        self.assertEqual(outlined, [[False, False], [True, False]])

    def test_served_the_page_installs_and_converts_offline(self):
        with Site(ARGS.site) as own:
            browser = Browser(own, "en-US")
            self.addCleanup(browser.close)
            self.assertEqual(browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                             {"installabilityErrors": []})
            # Its service worker has kept the page's files once it controls the page.
            browser.driver.execute_async_script(
                "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done())")
            browser.wait(lambda: browser.driver.execute_script("return navigator.serviceWorker.controller !== null")
                         or browser.driver.refresh())
        # The server is gone: the page comes from the worker's copies.
        browser.driver.refresh()
        browser.wait(lambda: browser.driver.execute_script("return document.readyState") == "complete")
        source = REPO / "tests/data/sami/documented-layout.smi"
        browser.pick([source], 1)
        self.check_run(browser, {source.name: source.read_bytes()}, english=True)

    def test_the_option_is_remembered_and_leaving_unsaved_outputs_asks(self):
        browser = self.open("en-US")
        # The browser's own question comes when beforeunload is cancelled.
        leaving_asks = lambda: browser.driver.execute_script(  # noqa: E731
            "const event = new Event('beforeunload', { cancelable: true });"
            "window.dispatchEvent(event); return event.defaultPrevented;")
        browser.element("language-names").click()
        browser.drop_made([["a/x.srt", SMALL_SRT]], 1)
        self.assertFalse(leaving_asks())
        browser.convert()
        self.assertTrue(leaving_asks())
        browser.download_all()
        self.assertFalse(leaving_asks())
        browser.driver.refresh()
        browser.wait(lambda: browser.driver.execute_script("return document.readyState") == "complete")
        self.assertTrue(browser.element("language-names").is_selected())
        # Every choice is kept as the language names are; the reference
        # file is not (a page cannot keep a file).
        chosen = {"merge": True, "merge-names": "ko,en", "plain": True, "encoding": "utf8", "format": "vtt",
                  "shift": "-1:02.5", "fps": "25:23.976", "sync-class": "ENCC"}
        browser.set_options(chosen)
        browser.driver.refresh()
        browser.wait(lambda: browser.driver.execute_script("return document.readyState") == "complete")
        shown = browser.driver.execute_script(
            "return Object.fromEntries(arguments[0].map((id) => { const field = document.getElementById(id);"
            " return [id, field.type === 'checkbox' ? field.checked : field.value]; }))", list(chosen))
        self.assertEqual(shown, chosen)
        self.assertEqual(browser.element("sync-to-name").text, "")

    def test_the_page_speaks_korean_to_a_korean_browser(self):
        browser = self.open("ko-KR")
        texts = [browser.driver.find_element(By.CSS_SELECTOR, selector).text
                 for selector in ("h1", "th.name", "th.folder", "th.status",
                                  "#delete", "#delete-all", "#convert", "#download-all")]
        self.assertEqual(texts, ["Carvelin", "파일명", "경로", "진행",
                                 "삭제", "전체 삭제", "변환", "모두 받기"])
        self.assertEqual(browser.driver.title, "Carvelin")
        policy = browser.driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        self.assertIn("default-src 'none'", policy)
        browser.pick([REPO / "tests/data/sami/noclass-sync-without-paragraphs.smi"], 1)
        row = browser.convert()[0]
        self.assertEqual((row["shown"], row["reason"]), ("변환실패", "언어 클래스가 없습니다"))
        self.assertEqual(browser.messages(), ["작업 완료 (실패 1개)"])
        browser.own_requests_only(self)


def screenshot(path):
    """The page after a run over a dropped folder, for the README: at a
    desktop's width in PATH, at a phone's in PATH-phone.png."""
    with Site(ARGS.site) as site, tempfile.TemporaryDirectory() as tmp:
        top = pathlib.Path(tmp, "자막")
        picks = ["tests/data/sami/documented-layout.smi", "tests/data/sami/encodings/cp949.smi",
                 "tests/data/srt/encodings/utf16le-lf.srt", "tests/data/srt/nocue-near-misses.srt",
                 "tests/data/srt/caption-with-empty-line-kept.srt"]
        for index, name in enumerate(picks):
            target = top / ("드라마" if index < 2 else "영화") / pathlib.Path(name).name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(REPO / name, target)
        browser = Browser(site, "ko-KR")
        try:
            browser.driver.set_window_size(1000, 600)
            browser.folder_files(top)
            browser.driver.execute_script(FAKE_ENTRY_DROP)
            browser.wait(lambda: browser.row_count() == len(picks))
            browser.convert()
            browser.driver.execute_script("document.activeElement.blur()")
            time.sleep(0.3)
            browser.driver.save_screenshot(str(path))
            # A phone: 390 CSS pixels wide, the page's whole height.
            browser.driver.set_window_size(390, 1000)
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 390, "height": 900, "deviceScaleFactor": 2, "mobile": True})
            time.sleep(0.3)
            browser.driver.save_screenshot(str(path.with_name(path.stem + "-phone.png")))
        finally:
            browser.close()


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--cli", type=pathlib.Path, required=True)
    parser.add_argument("--screenshot", type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    ARGS.cli = ARGS.cli.resolve()
    if ARGS.screenshot:
        screenshot(ARGS.screenshot)
        return 0
    if not SAMPLES.is_dir():
        print(f"page_test: {SAMPLES} not found: golden files only")
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"{result.testsRun - failed} passed, {failed} failed")
    return 1 if failed or not result.wasSuccessful() else 0


if __name__ == "__main__":
    sys.exit(main())
