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
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from serve_site import Site  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = REPO.parent / "shared" / "samples"
OWN_FILES = {"/", "/index.html", "/carvelin.js", "/carvelin.wasm", "/carvelin.png"}
ARGS = None


def golden_and_samples():
    """Every .srt and .smi file of the golden data and of the samples."""
    folders = [REPO / "tests" / "data"] + ([SAMPLES] if SAMPLES.is_dir() else [])
    return sorted(p for folder in folders for p in folder.rglob("*")
                  if p.suffix.lower() in (".srt", ".smi") and p.is_file())


def cli_reference(inputs, options=()):
    """What carvelin-cli makes of each input (path inside the drop -> its
    bytes), each run alone under that path, as the page reads every file as
    it was given: {path: (status, reason)} and {output path: bytes}, a later
    output of the same path replacing an earlier one."""
    statuses, outputs = {}, {}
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
    return statuses, outputs


class Browser:
    """Headless Chromium on the served page, in the given language, saving
    downloads into a folder of its own."""

    def __init__(self, site, language):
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
        self.driver.get(site.url)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.downloads, ignore_errors=True)

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def wait(self, condition, timeout=120):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(
            lambda driver: condition())

    def rows(self):
        return self.driver.execute_script("""
          return Array.from(document.querySelectorAll('#rows tr'), (tr) => ({
            name: tr.querySelector('.name').textContent,
            folder: tr.querySelector('.folder').textContent,
            status: tr.dataset.status || '',
            reason: tr.querySelector('.reason') ? tr.querySelector('.reason').textContent : '',
            shown: tr.querySelector('.status').firstChild ? tr.querySelector('.status').firstChild.textContent : '',
            outputs: Array.from(tr.querySelectorAll('.outputs a'), (a) => a.download),
          }));""")

    def pick(self, paths, expected_rows):
        self.element("files").send_keys("\n".join(str(p) for p in paths))
        self.wait(lambda: len(self.rows()) == expected_rows)

    def convert(self):
        self.element("convert").click()
        self.wait(lambda: self.element("convert").is_enabled()
                  and all(row["status"] for row in self.rows()))
        return self.rows()

    def download_all(self):
        zip_path = self.downloads / "carvelin-outputs.zip"
        self.element("download-all").click()
        self.wait(lambda: zip_path.exists() and not any(self.downloads.glob("*.crdownload")))
        with zipfile.ZipFile(io.BytesIO(zip_path.read_bytes())) as archive:
            return {info.filename: archive.read(info) for info in archive.infolist()}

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


class PageTest(unittest.TestCase):
    site = None

    @classmethod
    def setUpClass(cls):
        cls.site_context = Site(ARGS.site)
        cls.site = cls.site_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.site_context.__exit__(None, None, None)

    def open(self, language):
        self.site.requests.clear()
        browser = Browser(self.site, language)
        self.addCleanup(browser.close)
        browser.wait(lambda: browser.driver.execute_script("return document.readyState") == "complete")
        return browser

    def check_run(self, browser, inputs, english, options=()):
        statuses, outputs = cli_reference(inputs, options)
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
        sources = golden_and_samples()
        browser.pick(sources, len(sources))
        self.check_run(browser, {p.name: p.read_bytes() for p in sources}, english=True)
        browser.own_requests_only(self)

    def test_a_folder_dropped_as_entries_keeps_its_paths(self):
        with tempfile.TemporaryDirectory() as tmp:
            top, inputs = drop_tree(tmp)
            browser = self.open("ko")
            browser.folder_files(top)
            browser.driver.execute_script(FAKE_ENTRY_DROP)
            browser.wait(lambda: len(browser.rows()) == len(inputs))
            # The folder's other file is passed over without a word.
            self.assertEqual(browser.messages(), [])
            self.check_run(browser, dict(sorted(inputs.items(), key=lambda kv: kv[0].split("/"))),
                           english=False)
            browser.own_requests_only(self)

    def test_a_folder_in_a_data_transfer_keeps_its_paths(self):
        with tempfile.TemporaryDirectory() as tmp:
            top, inputs = drop_tree(tmp)
            browser = self.open("en-US")
            browser.folder_files(top)
            browser.driver.execute_script(DATA_TRANSFER_DROP)
            browser.wait(lambda: len(browser.rows()) == len(inputs))
            listed = [row["folder"] + row["name"] for row in browser.rows()]
            self.assertEqual(sorted(listed), sorted(inputs))
            # Outputs named after their languages, as with carvelin-cli --lang-names.
            browser.element("language-names").click()
            rows = self.check_run(browser, {path: inputs[path] for path in listed}, english=True,
                                  options=["--lang-names"])
            self.assertIn("documented-layout.en.srt",
                          [name for row in rows for name in row["outputs"]])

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
            browser.pick([notes, no_class, huge, fine], 3)
            browser.pick([fine, no_class], 3)
            self.assertEqual(browser.messages(), ["notes.txt: not a subtitle file (.srt or .smi)"])
            rows = browser.convert()
            self.assertEqual([(r["status"], r["reason"], r["outputs"]) for r in rows], [
                ("변환실패", "no language class found (no P tag names a Class)", []),
                ("재기록실패", "out of memory", []),
                ("재기록성공", "", ["utf8.UTF8.srt"]),
            ])
            self.assertIn("Work finished", browser.messages())
            # Each output can be saved on its own.
            browser.driver.find_element(By.CSS_SELECTOR, "#rows tr:nth-child(3) .outputs a").click()
            saved = browser.downloads / "utf8.UTF8.srt"
            browser.wait(lambda: saved.exists() and not any(browser.downloads.glob("*.crdownload")))
            self.assertEqual(saved.read_bytes(), cli_reference({"utf8.srt": fine.read_bytes()})[1]["utf8.UTF8.srt"])
            # Delete and Delete all work on the list the core keeps.
            browser.driver.find_elements(By.CSS_SELECTOR, "#rows tr")[1].click()
            browser.element("delete").click()
            browser.wait(lambda: [r["name"] for r in browser.rows()]
                         == ["noclass-sync-without-paragraphs.smi", "utf8.srt"])
            self.assertEqual(browser.rows()[1]["outputs"], ["utf8.UTF8.srt"])
            browser.element("delete-all").click()
            browser.wait(lambda: browser.rows() == [])
            browser.pick([huge], 1)
            browser.own_requests_only(self)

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
        self.assertIn("작업 완료", browser.messages())
        browser.own_requests_only(self)


def screenshot(path):
    """The page after a run over a dropped folder, for the README."""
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
            browser.wait(lambda: len(browser.rows()) == len(picks))
            browser.convert()
            browser.driver.execute_script("document.activeElement.blur()")
            time.sleep(0.3)
            browser.driver.save_screenshot(str(path))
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
