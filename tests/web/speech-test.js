// The page's speech in a film's sound track, in Chromium and in Firefox ESR
// (puppeteer-core), against the native media input's spans for the same
// film (carvelin-speech-spans): the film is demuxed and decoded by the
// browser and marked by the core in WebAssembly, so the speech found must
// agree with the desktop's to within what the two decoders and resamplers
// differ by. A codec a browser cannot decode, a file that is no film, a
// missing track and a browser without WebCodecs sound are said, and the
// page still converts subtitles afterwards.
// Usage: node speech-test.js SITE CARVELIN-SPEECH-SPANS FILMS
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, spansTool, films] = process.argv.slice(2);
if (!site || !spansTool || !films) {
  console.error('usage: node speech-test.js SITE CARVELIN-SPEECH-SPANS FILMS');
  process.exit(2);
}
const repo = path.resolve(__dirname, '..', '..');

// Speech over 10 dB of background in a few containers and codecs, a track
// that starts late and the second of two tracks: { film, track }.
const compared = [
  { film: 'english-opus.mkv', track: null },
  { film: 'korean-aac.mp4', track: null },
  { film: 'english-late.mkv', track: null },
  { film: 'two-tracks.mkv', track: 1 },
];

function nativeSpans(film, track) {
  const args = [path.join(films, film)];
  if (track !== null) args.push(String(track));
  const run = childProcess.spawnSync(path.resolve(spansTool), args, { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.trim().split('\n');
  const trackMs = Number(lines.pop().split(' ')[1]);
  return { spans: lines.map((line) => line.split(' ').map(Number)), trackMs };
}

const total = (spans) => spans.reduce((sum, [start, end]) => sum + end - start, 0);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : Infinity;
};

// How the page's spans differ from the native ones: total speech time, as
// a share of the native's; the median distance of the edges of each
// native span to those of the page's span that overlaps it most; and the
// native spans the page has nothing over.
function compare(page, native) {
  const edges = [];
  let unmatched = 0;
  for (const [start, end] of native) {
    let best = null;
    let bestOverlap = 0;
    for (const span of page) {
      const overlap = Math.min(end, span[1]) - Math.max(start, span[0]);
      if (overlap > bestOverlap) [best, bestOverlap] = [span, overlap];
    }
    if (!best) {
      unmatched += 1;
      continue;
    }
    edges.push(Math.abs(best[0] - start), Math.abs(best[1] - end));
  }
  return { totalShare: Math.abs(total(page) - total(native)) / total(native), medianEdgeMs: median(edges), unmatched };
}

const filmSpeech = (selector, track) => (async () => {
  const input = document.querySelector(selector);
  return self.carvelinFilmSpeech(input.files[0], track);
});

async function withPage(browser, url, fn) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(url);
    await page.waitForFunction(() => typeof self.carvelinFilmSpeech === 'function');
    // A file input of the test's own, outside the page's list, takes the
    // film from disk as a user's pick would.
    const speechOf = async (file, track) => {
      await page.evaluate(() => {
        document.getElementById('test-film')?.remove();
        const input = document.createElement('input');
        input.type = 'file';
        input.id = 'test-film';
        input.hidden = true;
        document.body.append(input);
      });
      await (await page.$('#test-film')).uploadFile(file);
      return page.evaluate(`(${filmSpeech})('#test-film', ${JSON.stringify(track)})()`);
    };
    await fn(page, speechOf);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
}

async function run(name, launch) {
  const browser = await puppeteer.launch(launch);
  const url = 'file://' + path.resolve(site, 'index.html');
  const results = [];
  try {
    await withPage(browser, url, async (page, speechOf) => {
      for (const { film, track } of compared) {
        const started = Date.now();
        const found = await speechOf(path.join(films, film), track);
        assert.ok(!found.error, `${name} ${film}: ${found.text}`);
        const native = nativeSpans(film, track);
        const difference = compare(found.spans, native.spans);
        results.push({ browser: name, film, seconds: (Date.now() - started) / 1000, spans: found.spans.length,
          native: native.spans.length, ...difference, trackMs: found.trackMs - native.trackMs });
        assert.ok(difference.totalShare < 0.03, `${name} ${film}: ${JSON.stringify(difference)}`);
        assert.ok(difference.medianEdgeMs <= 30, `${name} ${film}: ${JSON.stringify(difference)}`);
        assert.ok(difference.unmatched <= Math.max(1, native.spans.length / 50), `${name} ${film}`);
        assert.ok(Math.abs(found.trackMs - native.trackMs) <= 100, `${name} ${film}: ${found.trackMs} ms`);
      }

      // AC-3: compared where the browser decodes it, else said by name.
      const ac3 = await speechOf(path.join(films, 'korean-ac3.mkv'), null);
      if (ac3.error) {
        assert.equal(ac3.error.kind, 'codec');
        assert.match(ac3.text, /cannot decode the sound track's codec \(ac3\)/);
      } else {
        const difference = compare(ac3.spans, nativeSpans('korean-ac3.mkv', null).spans);
        assert.ok(difference.totalShare < 0.03 && difference.medianEdgeMs <= 30, JSON.stringify(difference));
      }
      results.push({ browser: name, film: 'korean-ac3.mkv', decoded: !ac3.error });

      const failures = [
        [path.join(films, 'no-sound.mkv'), null, 'no-sound', /^It has no sound track\.$/],
        [path.join(films, 'english-opus.mkv'), 3, 'no-sound', /no sound track 3 \(it has 1, counted from 0\)/],
        [path.join(repo, 'tests/data/media/english-film.srt'), null, 'not-media', /Not a video/],
      ];
      for (const [file, track, kind, text] of failures) {
        const found = await speechOf(file, track);
        assert.equal(found.error && found.error.kind, kind, `${name} ${file}`);
        assert.match(found.text, text);
      }
    });

    // A browser without WebCodecs sound says so, and the page converts on.
    await withPage(browser, url, async (page, speechOf) => {
      await page.evaluate(() => { delete self.AudioDecoder; });
      const found = await speechOf(path.join(films, 'english-opus.mkv'), null);
      assert.equal(found.error.kind, 'no-decoder');
      assert.match(found.text, /no WebCodecs AudioDecoder.*Syncing to a subtitle still works/);
      await (await page.$('#files')).uploadFile(path.join(repo, 'tests/data/media/english-film.srt'));
      await page.waitForFunction(() => document.getElementById('list').getAttribute('aria-rowcount') === '2');
      await page.click('#convert');
      await page.waitForFunction(() => document.querySelector('#list [data-status]') !== null, { timeout: 60000 });
    });
  } finally {
    await browser.close();
  }
  return results;
}

(async () => {
  const results = [
    ...await run('chromium', { browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'] }),
    ...await run('firefox', { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true }),
  ];
  for (const result of results) console.log(JSON.stringify(result));
  console.log('speech-test: the page\'s speech matches the native spans in both browsers');
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
