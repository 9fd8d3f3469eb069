// The page's resampler to 16 kHz (audio-track.js) under Node: for each
// rate a browser's decoder may give, a tone below 8 kHz comes through with
// its level and phase, so no sample is shifted in time; a tone above 8 kHz
// is filtered out rather than folded into the speech band; and the output
// has the track's length, whatever the sizes of the chunks fed.
// Usage: node resampler-test.js
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const context = {};
vm.createContext(context);
vm.runInContext(fs.readFileSync(path.join(__dirname, '../../src/web/page/audio-track.js'), 'utf8'), context);

function resample(rate, samples, chunk) {
  const out = [];
  const resampler = context.carvelinResampler(rate, (part) => out.push(Float32Array.from(part)));
  for (let at = 0; at < samples.length; at += chunk) resampler.push(samples.subarray(at, at + chunk));
  resampler.finish();
  const joined = new Float32Array(out.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of out) {
    joined.set(part, at);
    at += part.length;
  }
  return joined;
}

const tone = (rate, hz, seconds) => Float32Array.from({ length: rate * seconds },
  (_, i) => Math.sin(2 * Math.PI * hz * i / rate));

// Away from the track's two ends, where the window meets the silence around it.
const inner = (samples) => samples.subarray(400, samples.length - 400);

for (const [rate, chunk] of [[48000, 960], [44100, 1024], [22050, 777], [16000, 320], [8000, 4096]]) {
  test(`${rate} Hz in chunks of ${chunk}`, () => {
    const seconds = 3;
    const out = resample(rate, tone(rate, 1000, seconds), chunk);
    assert.equal(out.length, 16000 * seconds);
    const expected = inner(tone(16000, 1000, seconds));
    const error = inner(out).reduce((worst, v, i) => Math.max(worst, Math.abs(v - expected[i])), 0);
    assert.ok(error < 0.01, `largest error ${error}`);
    if (rate > 20000) {
      const high = inner(resample(rate, tone(rate, 10000, seconds), chunk));
      const left = high.reduce((worst, v) => Math.max(worst, Math.abs(v)), 0);
      assert.ok(left < 0.01, `10 kHz left at ${left}`);
    }
  });
}
