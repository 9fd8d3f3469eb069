// The page syncing captions to a film's speech, in Chromium and in Firefox
// ESR (puppeteer-core), against carvelin-cli --sync-to=FILM on the same
// input: another release's captions (25 fps on the 24 fps film, 90 s
// later, a tenth of the cues left out) come back to within 20 ms of each
// of carvelin-cli's cue times, with its report line; captions of another
// film's speech are refused in carvelin-cli's words, and a film no browser
// here decodes is a problem of the sync-to field.
// Usage: node film-sync-test.js SITE CARVELIN-CLI FILMS
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, cliPath, films] = process.argv.slice(2);
if (!site || !cliPath || !films) {
  console.error('usage: node film-sync-test.js SITE CARVELIN-CLI FILMS');
  process.exit(2);
}
const repo = path.resolve(__dirname, '..', '..');
const fflate = require(path.join(repo, 'src/web/vendor/fflate/fflate.min.js'));
const data = path.join(repo, 'tests/data/media');

const timing = /(\d+):(\d+):(\d+),(\d+) --> (\d+):(\d+):(\d+),(\d+)/g;
function timesOf(text) {
  return Array.from(String(text).matchAll(timing), (m) => {
    const ms = (i) => ((Number(m[i]) * 60 + Number(m[i + 1])) * 60 + Number(m[i + 2])) * 1000 + Number(m[i + 3]);
    return [ms(1), ms(5)];
  });
}
const clock = (ms) => [ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60].map((v) => String(Math.floor(v)).padStart(2, '0'))
  .join(':') + ',' + String(ms % 1000).padStart(3, '0');
const subRip = (times) => times.map(([start, end], i) => `${i + 1}\r\n${clock(start)} --> ${clock(end)}\r\nline ${i}\r\n\r\n`)
  .join('');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-film-sync-'));
const movie = path.join(work, 'Movie.srt');
const other = path.join(work, 'Other.srt');
{
  const back = (t) => Math.trunc(((t - 90000) * 25) / 24) + 180000;
  const truth = timesOf(fs.readFileSync(path.join(data, 'english-film.srt'), 'utf8'));
  fs.writeFileSync(movie, subRip(truth.filter((_, i) => i % 10 !== 3).map(([s, e]) => [back(s), back(e)])));
  fs.copyFileSync(path.join(data, 'korean-film.srt'), other);
}

// carvelin-cli's report lines and output for input synced to film.
function cliSync(film, input) {
  const out = fs.mkdtempSync(path.join(work, 'cli-'));
  const run = childProcess.spawnSync(path.resolve(cliPath),
    [`--sync-to=${path.resolve(films, film)}`, '-o', out, '--', path.basename(input)],
    { encoding: 'utf8', cwd: path.dirname(input) });
  const name = path.basename(input, '.srt') + '.UTF8.srt';
  const output = path.join(out, name);
  return { status: run.status, lines: run.stderr.trim().split('\n').map((line) => line.replace(/^carvelin-cli: /, '')),
    output: fs.existsSync(output) ? fs.readFileSync(output, 'utf8') : null };
}

// A report's numbers (shares, shift) may differ by a point where the two
// decoders do; its words may not.
const wording = (line) => line.replace(/\d+/g, '#');

async function run(name, launch) {
  const browser = await puppeteer.launch(launch);
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const results = [];
  try {
    await page.goto('file://' + path.resolve(site, 'index.html'));
    await page.waitForFunction(() => typeof self.carvelinFilmSpeech === 'function');
    // The zip "download all" saves is kept here rather than downloaded.
    await page.evaluate(() => {
      const make = URL.createObjectURL.bind(URL);
      self.testSaved = null;
      URL.createObjectURL = (blob) => {
        if (blob.type !== 'text/javascript') self.testSaved = blob;
        return make(blob);
      };
      HTMLAnchorElement.prototype.click = function () {};
    });
    const rows = () => page.evaluate(`(${fs.readFileSync(path.join(__dirname, 'read-rows.js'), 'utf8')})()`);
    const pickReference = async (file) => (await page.$('#sync-to')).uploadFile(file);
    const convert = async () => {
      await page.click('#convert');
      await page.waitForFunction(() => !document.getElementById('convert').disabled, { timeout: 180000 });
      return rows();
    };
    const saved = async () => {
      await page.evaluate(() => { self.testSaved = null; });
      await page.click('#download-all');
      await page.waitForFunction(() => self.testSaved !== null, { timeout: 60000 });
      const bytes = await page.evaluate(async () => Array.from(new Uint8Array(await self.testSaved.arrayBuffer())));
      return fflate.unzipSync(Uint8Array.from(bytes));
    };

    await (await page.$('#files')).uploadFile(movie);
    await page.waitForFunction(() => document.getElementById('list').getAttribute('aria-rowcount') === '2');
    // An MP4 by its name, and a Matroska film named as a subtitle, told
    // apart by its content as carvelin-cli tells it.
    for (const film of ['english-aac.mp4', 'english-opus-named.srt']) {
      const started = Date.now();
      const expected = cliSync(film, movie);
      assert.equal(expected.status, 0, expected.lines.join('\n'));
      await pickReference(path.join(films, film));
      const [row] = await convert();
      assert.equal(row.reason, '', `${name} ${film}: ${JSON.stringify(row)}`);
      const line = `Movie.srt: ${row.synced}`;
      assert.match(line, new RegExp(`^Movie\\.srt: synced to ${film.replace('.', '\\.')}: .*24→25 fps.* over speech$`));
      assert.equal(wording(line), wording(expected.lines[0]));
      const output = Buffer.from((await saved())['Movie.UTF8.srt']).toString('utf8');
      const [pageTimes, cliTimes] = [timesOf(output), timesOf(expected.output)];
      assert.equal(pageTimes.length, cliTimes.length);
      const worst = Math.max(...pageTimes.flatMap(([s, e], i) => [Math.abs(s - cliTimes[i][0]), Math.abs(e - cliTimes[i][1])]));
      assert.ok(worst <= 20, `${name} ${film}: a cue ${worst} ms from carvelin-cli's`);
      results.push({ browser: name, film, worstMs: worst, seconds: (Date.now() - started) / 1000 });
    }

    // Captions of the other film's speech: refused in the row, in
    // carvelin-cli's words, with nothing written.
    await page.click('#delete-all');
    await page.waitForFunction(() => document.getElementById('list').getAttribute('aria-rowcount') === '1');
    await (await page.$('#files')).uploadFile(other);
    await page.waitForFunction(() => document.getElementById('list').getAttribute('aria-rowcount') === '2');
    await pickReference(path.join(films, 'english-aac.mp4'));
    const refused = cliSync('english-aac.mp4', other);
    assert.equal(refused.status, 1);
    const [row] = await convert();
    assert.deepEqual(row.outputs, []);
    assert.equal(row.synced, '');
    assert.match(`Other.srt: ${row.reason}`, /^Other\.srt: does not match the film's speech: at best /);
    assert.equal(wording(`Other.srt: ${row.reason}`), wording(refused.lines[0]));

    // A film without sound: a problem of the sync-to field, and no run.
    await pickReference(path.join(films, 'no-sound.mkv'));
    await page.click('#convert');
    await page.waitForFunction(() => document.getElementById('sync-to-problem').textContent !== '', { timeout: 60000 });
    assert.match(await page.$eval('#sync-to-problem', (e) => e.textContent), /no-sound\.mkv: It has no sound track\./);
    // A check of the options, which reads no reference, keeps what the run
    // found wrong with it.
    await page.type('#shift', 'x');
    await page.waitForFunction(() => document.getElementById('shift-problem').textContent !== '', { timeout: 60000 });
    assert.match(await page.$eval('#sync-to-problem', (e) => e.textContent), /no-sound\.mkv: It has no sound track\./);
    await page.$eval('#shift', (e) => { e.value = ''; e.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => document.getElementById('shift-problem').textContent === '', { timeout: 60000 });
    assert.match(await page.$eval('#sync-to-problem', (e) => e.textContent), /no-sound\.mkv: It has no sound track\./);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
  return results;
}

(async () => {
  try {
    const results = [
      ...await run('chromium', { browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files', '--lang=en-US'] }),
      ...await run('firefox', { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        extraPrefsFirefox: { 'intl.accept_languages': 'en-US' } }),
    ];
    for (const result of results) console.log(JSON.stringify(result));
    console.log('film-sync-test: the page syncs to a film as carvelin-cli does, in both browsers');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
