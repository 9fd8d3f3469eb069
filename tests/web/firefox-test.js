// The web page in Debian's firefox-esr, driven over WebDriver BiDi by
// puppeteer-core, against carvelin-cli: opened from disk it converts the
// golden files to the command line's statuses and bytes, by default and
// with choices of output and timing, and saves them as one zip; served with its headers, two files of one name from two folders
// are two rows whose outputs both reach the zip, rows are chosen and
// deleted by keyboard, and Stop abandons the file in progress.
// Usage: node firefox-test.js SITE CARVELIN-CLI [FIREFOX]
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, cliPath, firefox = '/usr/bin/firefox-esr'] = process.argv.slice(2);
if (!site || !cliPath) {
  console.error('usage: node firefox-test.js SITE CARVELIN-CLI [FIREFOX]');
  process.exit(2);
}
const repo = path.resolve(__dirname, '..', '..');
const fflate = require(path.join(repo, 'src/web/vendor/fflate/fflate.min.js'));
// Reads every row as drawn, scrolling the list through (only the rows in
// sight are in the document).
const readRows = fs.readFileSync(path.join(__dirname, 'read-rows.js'), 'utf8');
const rowCount = () => Number(document.getElementById('list').getAttribute('aria-rowcount')) - 1;

// One of each name: picked files have no folder, and the page takes two
// of one name, size and time for one file.
function goldenFiles() {
  const found = [];
  const walk = (folder) => {
    for (const name of fs.readdirSync(folder).sort()) {
      const full = path.join(folder, name);
      if (fs.statSync(full).isDirectory()) walk(full);
      else if (/\.(srt|smi)$/i.test(name)) found.push(full);
    }
  };
  walk(path.join(repo, 'tests', 'data'));
  const names = new Set();
  return found.filter((file) => !names.has(path.basename(file)) && names.add(path.basename(file)));
}

// carvelin-cli with options on each file alone, under its name: its
// status and outputs, under the names they take in the page's zip (a name
// an earlier file's output took, A-Z case ignored, numbered from 2 before
// its extension).
function cliReference(files, options = []) {
  const statuses = new Map();
  const outputs = new Map();
  const taken = new Set();
  const zipName = (output) => {
    let named = output;
    for (let n = 2; taken.has(named.toLowerCase()); ++n) named = output.replace(/(\.[^.]*)?$/, `.${n}$1`);
    taken.add(named.toLowerCase());
    return named;
  };
  for (const file of files) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-ff-'));
    try {
      const name = path.basename(file);
      fs.copyFileSync(file, path.join(folder, name));
      const run = childProcess.spawnSync(path.resolve(cliPath), [...options, '--', name],
        { cwd: folder, encoding: 'utf8' });
      statuses.set(name, run.stdout.split('\t')[0]);
      for (const output of fs.readdirSync(folder).sort()) {
        if (output !== name) outputs.set(zipName(output), fs.readFileSync(path.join(folder, output)));
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
  return { statuses, outputs };
}

// The site served as make web-serve serves it, on a free port.
async function serve() {
  const server = childProcess.spawn('/usr/bin/python3', [path.join(repo, 'scripts/serve_site.py'), site, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/\S+\//.exec(text);
      if (found) resolve(found[0]);
    });
    server.on('exit', () => reject(new Error('serve_site.py ended')));
  });
  return { url, stop: () => server.kill() };
}

async function open(url) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-ff-downloads-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefox, headless: true,
    extraPrefsFirefox: {
      'intl.accept_languages': 'en-US',
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => document.readyState === 'complete');
  return {
    page, errors, downloads,
    async close() {
      await browser.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    },
    rows: () => page.evaluate(`(${readRows})()`),
    // Sets the #options fields ({id: value}, true or false for a box) as
    // a user would.
    setOptions: (fields) => page.evaluate((given) => {
      for (const [id, value] of Object.entries(given)) {
        const field = document.getElementById(id);
        if (typeof value === 'boolean') field.checked = value;
        else field.value = value;
        field.dispatchEvent(new Event(field.type === 'text' ? 'input' : 'change'));
      }
    }, fields),
    async pick(files, count) {
      await (await page.$('#files')).uploadFile(...files);
      await page.waitForFunction(`(${rowCount})() === ${count}`);
    },
    async convert() {
      await page.click('#convert');
      await page.waitForFunction(() => !document.getElementById('convert').disabled, { timeout: 120000 });
      const rows = await this.rows();
      assert.ok(rows.every((row) => row.status), JSON.stringify(rows));
    },
    async downloadAll() {
      const zip = path.join(downloads, 'carvelin-outputs.zip');
      fs.rmSync(zip, { force: true });
      await page.click('#download-all');
      const started = Date.now();
      for (;;) {
        if (fs.existsSync(zip) && !fs.readdirSync(downloads).some((name) => name.endsWith('.part'))) {
          try {
            return new Map(Object.entries(fflate.unzipSync(fs.readFileSync(zip))));
          } catch (error) {
            // Still being written.
          }
        }
        if (Date.now() - started > 60000) throw new Error('no zip was saved');
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
  };
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// The page's fields for a run with choices, and carvelin-cli's options.
const choices = {
  fields: { 'language-names': true, merge: true, 'merge-names': 'ko,en', plain: true, encoding: 'utf8',
    format: 'vtt', shift: '-1.5', fps: '25:24' },
  options: ['--lang-names', '--merge=ko,en', '--plain', '--encoding=utf8', '--format=vtt', '--shift=-1.5',
    '--fps=25:24'],
};

test('opened from disk, the page converts the golden files to carvelin-cli\'s bytes and saves the zip', async () => {
  const files = goldenFiles().sort((a, b) => (path.basename(a) < path.basename(b) ? -1 : 1));
  const reference = cliReference(files);
  const ff = await open(`file://${path.resolve(site, 'index.html')}`);
  try {
    assert.equal(await ff.page.$eval('#convert', (button) => button.textContent), 'Convert');
    await ff.pick(files, files.length);
    await ff.convert();
    const rows = await ff.rows();
    assert.deepEqual(rows.map((row) => [row.name, row.status]), [...reference.statuses]);
    const zipped = await ff.downloadAll();
    assert.deepEqual([...zipped.keys()].sort(), [...reference.outputs.keys()].sort());
    for (const [name, bytes] of reference.outputs) assert.ok(bytes.equals(Buffer.from(zipped.get(name))), name);
    // Again with choices, as carvelin-cli with the same options.
    const chosen = cliReference(files, choices.options);
    await ff.setOptions(choices.fields);
    await ff.convert();
    assert.deepEqual((await ff.rows()).map((row) => [row.name, row.status]), [...chosen.statuses]);
    const again = await ff.downloadAll();
    assert.deepEqual([...again.keys()].sort(), [...chosen.outputs.keys()].sort());
    for (const [name, bytes] of chosen.outputs) assert.ok(bytes.equals(Buffer.from(again.get(name))), name);
    assert.deepEqual(ff.errors, []);
  } finally {
    await ff.close();
  }
});

test('served, two files of one name are two rows, the keyboard deletes rows and Stop keeps what is done', async () => {
  const server = await serve();
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-ff-'));
  const ff = await open(server.url);
  try {
    const first = path.join(tmp, 's1', 'episode.srt');
    const second = path.join(tmp, 's2', 'episode.srt');
    for (const [file, source] of [[first, 'utf8.srt'], [second, 'utf16le-lf.srt']]) {
      fs.mkdirSync(path.dirname(file));
      fs.copyFileSync(path.join(repo, 'tests/data/srt/encodings', source), file);
    }
    await ff.pick([first], 1);
    await ff.pick([second], 2);
    await ff.convert();
    const zipped = await ff.downloadAll();
    const expected = [first, second].map((file) => cliReference([file]).outputs.get('episode.UTF8.srt'));
    assert.deepEqual([...zipped.keys()].sort(), ['episode.UTF8.2.srt', 'episode.UTF8.srt']);
    assert.ok(expected[0].equals(Buffer.from(zipped.get('episode.UTF8.srt'))));
    assert.ok(expected[1].equals(Buffer.from(zipped.get('episode.UTF8.2.srt'))));

    // Down, Shift+Down, Delete: the two rows after the one clicked go.
    const big = path.join(tmp, 'big.srt');
    const cue = (n) => `${n}\r\n00:00:01,000 --> 00:00:02,000\r\nA line of text for the cue\r\n\r\n`;
    fs.writeFileSync(big, Array.from({ length: 2000000 }, (_, i) => cue(i + 1)).join(''));
    const small = ['a', 'b', 'c'].map((name) => {
      const file = path.join(tmp, `${name}.srt`);
      fs.copyFileSync(path.join(repo, 'tests/data/srt/encodings/utf8.srt'), file);
      return file;
    });
    await ff.pick([...small, big], 6);
    await ff.page.click('#rows tr:nth-child(2)');
    await ff.page.keyboard.press('ArrowDown');
    await ff.page.keyboard.down('Shift');
    await ff.page.keyboard.press('ArrowDown');
    await ff.page.keyboard.up('Shift');
    await ff.page.keyboard.press('Delete');
    await ff.page.waitForFunction(`(${rowCount})() === 4`);
    assert.deepEqual((await ff.rows()).map((row) => row.name), ['episode.srt', 'episode.srt', 'big.srt', 'c.srt']);

    // Stop while the large file converts: the rows before it keep their
    // outputs, it and the row after it have no status.
    await ff.page.click('#convert');
    await ff.page.waitForFunction(() => {
      const busy = document.querySelector('#rows tr.busy');
      return busy && busy.querySelector('.name').textContent === 'big.srt';
    }, { timeout: 60000 });
    await ff.page.click('#stop');
    await ff.page.waitForFunction(() => !document.getElementById('convert').disabled);
    assert.deepEqual((await ff.rows()).map((row) => row.status !== ''), [true, true, false, false]);
    assert.equal((await ff.downloadAll()).size, 2);
    assert.deepEqual(ff.errors, []);
  } finally {
    await ff.close();
    server.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

(async () => {
  let failed = 0;
  for (const { name, fn } of tests) {
    try {
      await fn();
      console.log(`ok - ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - ${name}\n${error && error.stack || error}`);
    }
  }
  console.log(`${tests.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
