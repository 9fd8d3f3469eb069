// The speech in a film's sound track, in the browser: the file is demuxed
// (MP4, WebM and Matroska, by the vendored Mediabunny) a slice at a time,
// its sound track decoded by the browser's own AudioDecoder, mixed down to
// mono and resampled to 16 kHz here, and marked by the core's detector in
// WebAssembly, so the spans are those the desktop program finds. The film
// never leaves the machine, and memory stays the same whatever its length.

const carvelinSpeechRate = 16000;

// Why a film gave no speech, in the page's two languages.
function carvelinSpeechErrorText(error, language) {
  const ko = language === 'ko';
  switch (error.kind) {
    case 'no-decoder':
      return ko ? '이 브라우저는 소리를 디코딩할 수 없어 영상에 맞출 수 없습니다(WebCodecs AudioDecoder 없음). 자막에 맞추기는 됩니다.'
        : 'This browser cannot decode sound (it has no WebCodecs AudioDecoder), so it cannot sync to a video. Syncing to a subtitle still works.';
    case 'codec':
      return ko ? `이 브라우저는 이 영상의 소리 코덱(${error.codec})을 디코딩할 수 없습니다. 자막에 맞추기는 됩니다.`
        : `This browser cannot decode the sound track's codec (${error.codec}). Syncing to a subtitle still works.`;
    case 'not-media':
      return ko ? '영상 파일이 아니거나 읽을 수 없는 형식입니다(MP4, WebM, MKV).'
        : 'Not a video this page reads (MP4, WebM, MKV).';
    case 'no-sound':
      return ko ? (error.count ? `소리 트랙 ${error.track}이(가) 없습니다(${error.count}개, 0부터).` : '소리 트랙이 없습니다.')
        : (error.count ? `It has no sound track ${error.track} (it has ${error.count}, counted from 0).` : 'It has no sound track.');
    case 'broken':
      return ko ? `소리 트랙을 디코딩하지 못했습니다: ${error.text}` : `Its sound track could not be decoded: ${error.text}`;
    default:
      return ko ? '메모리가 부족합니다.' : 'Out of memory.';
  }
}

// Resamples mono sound to 16 kHz with a windowed-sinc low-pass (eight zero
// crossings each side, Blackman window), which matches the desktop
// program's resampler closely enough for 10 ms frames. The kernel is
// tabled for 512 phases between two input samples; before the track's
// first sample and after its last the input counts as silence. Input and
// output are counted from the track's first sample, so an output sample's
// time never drifts whatever the chunking.
function carvelinResampler(inRate, emit) {
  'use strict';
  const phases = 512;
  const step = inRate / carvelinSpeechRate; // input samples per output sample
  const cutoff = 0.5 * Math.min(1, 1 / step) * 0.95; // cycles per input sample
  const half = Math.ceil(8 / (2 * cutoff)); // input samples each side
  const taps = 2 * half;
  // Row p weighs the input samples floor(t) - half + 1 ... floor(t) + half
  // for an output at time t with t - floor(t) = p / phases; each row sums to 1.
  const kernel = new Float32Array((phases + 1) * taps);
  for (let p = 0; p <= phases; ++p) {
    let sum = 0;
    for (let k = 0; k < taps; ++k) {
      const x = k - half + 1 - p / phases;
      const a = 2 * Math.PI * cutoff * x;
      const sinc = x === 0 ? 1 : Math.sin(a) / a;
      const w = Math.abs(x) >= half ? 0
        : 0.42 + 0.5 * Math.cos(Math.PI * x / half) + 0.08 * Math.cos(2 * Math.PI * x / half);
      kernel[p * taps + k] = sinc * w;
      sum += sinc * w;
    }
    for (let k = 0; k < taps; ++k) kernel[p * taps + k] /= sum;
  }
  // The input from historyStart on; it starts with the silence before the
  // track, so index i of the track is history[i + half - historyStart].
  let history = new Float32Array(half);
  let held = half;
  let historyStart = 0;
  let taken = 0; // input samples of the track
  let made = 0; // output samples emitted
  const out = new Float32Array(4096);

  // Emits the output samples before track time limit whose windows end
  // before the track's sample end + half (the padding after it included).
  function run(end, limit) {
    let count = 0;
    for (;;) {
      const t = made * step;
      const base = Math.floor(t);
      if (base + half >= end || t >= limit) break;
      const p = Math.round((t - base) * phases);
      const row = p * taps;
      const first = base + 1 - historyStart; // index of input base - half + 1, padded
      let sum = 0;
      for (let k = 0; k < taps; ++k) sum += kernel[row + k] * history[first + k];
      out[count++] = sum;
      made += 1;
      if (count === out.length) {
        emit(out);
        count = 0;
      }
    }
    if (count > 0) emit(out.subarray(0, count));
    // Keeps only what the next output sample's window needs.
    const keepFrom = Math.floor(made * step) + 1 - historyStart;
    if (keepFrom > 0) {
      history.copyWithin(0, keepFrom, held);
      held -= keepFrom;
      historyStart += keepFrom;
    }
  }

  function append(samples) {
    if (held + samples.length > history.length) {
      const grown = new Float32Array(Math.max(2 * history.length, held + samples.length));
      grown.set(history.subarray(0, held));
      history = grown;
    }
    history.set(samples, held);
    held += samples.length;
  }

  return {
    // The next mono samples at inRate.
    push(mono) {
      append(mono);
      taken += mono.length;
      run(taken, Infinity);
    },
    // Input samples taken so far.
    get taken() { return taken; },
    // The output up to the track's end.
    finish() {
      append(new Float32Array(half + 1));
      run(taken + half + 1, taken);
    },
  };
}

// The mono mean of an AudioData's channels, as 32-bit floats.
function carvelinMono(data) {
  'use strict';
  const frames = data.numberOfFrames;
  const channels = data.numberOfChannels;
  const mono = new Float32Array(frames);
  const plane = new Float32Array(frames);
  for (let c = 0; c < channels; ++c) {
    data.copyTo(plane, { planeIndex: c, format: 'f32-planar' });
    for (let i = 0; i < frames; ++i) mono[i] += plane[i];
  }
  if (channels > 1) for (let i = 0; i < frames; ++i) mono[i] /= channels;
  return mono;
}

// The speech spans of file's track-th sound track (0 the first; null the
// first), through the core's detector: { spans: [[startMs, endMs]...],
// trackMs } or { error: { kind, ... } } (carvelinSpeechErrorText says it).
async function carvelinFilmSpeech(core, file, track) {
  'use strict';
  if (typeof AudioDecoder !== 'function') return { error: { kind: 'no-decoder' } };
  const input = new Mediabunny.Input({
    source: new Mediabunny.BlobSource(file, { maxCacheSize: 16 * 1024 * 1024 }),
    formats: Mediabunny.ALL_FORMATS,
  });
  try {
    let tracks;
    try {
      tracks = await input.getAudioTracks();
    } catch (error) {
      return { error: { kind: 'not-media' } };
    }
    const index = track == null ? 0 : track;
    if (index >= tracks.length) {
      return { error: { kind: 'no-sound', track: index, count: tracks.length } };
    }
    const audio = tracks[index];
    const config = await audio.getDecoderConfig();
    if (!config) return { error: { kind: 'codec', codec: audio.codec || 'unknown' } };
    let supported = false;
    try {
      supported = (await AudioDecoder.isConfigSupported(config)).supported === true;
    } catch (error) {
      supported = false;
    }
    if (!supported) return { error: { kind: 'codec', codec: audio.codec || config.codec } };
    // The film's times start at its first stream's first time; a sound
    // track that starts later is led in by silence, as the desktop does.
    const origin = Math.max(0, await input.getFirstTimestamp());
    return await decodeTrack(core, audio, config, origin);
  } finally {
    input.dispose();
  }
}

async function decodeTrack(core, audio, config, origin) {
  'use strict';
  const chunkSamples = 16384;
  // Where the core takes each chunk; it stays put as the core's memory
  // grows, though the view of that memory is new after a growth.
  const buffer = core._carvelin_speech_begin(chunkSamples);
  if (!buffer) return { error: { kind: 'memory' } };
  let speechSamples = 0;
  let failed = null;
  const feed = (samples) => {
    for (let at = 0; at < samples.length && !failed; at += chunkSamples) {
      const part = samples.subarray(at, Math.min(samples.length, at + chunkSamples));
      core.HEAPF32.set(part, buffer >> 2);
      if (!core._carvelin_speech_feed(part.length)) failed = { kind: 'memory' };
    }
    speechSamples += samples.length;
  };
  let resampler = null;
  let rate = 0;
  let started = false;
  const longestGap = 600; // seconds of pause kept; more is a broken time stamp
  // Silence handed on a second at a time, so a long one takes no memory.
  const silence = (samples) => {
    const second = new Float32Array(Math.min(samples, rate));
    for (let left = samples; left > 0; left -= second.length) {
      resampler.push(left >= second.length ? second : second.subarray(0, left));
    }
  };

  const take = (data) => {
    if (failed) return;
    if (!resampler) {
      rate = data.sampleRate;
      resampler = carvelinResampler(rate, feed);
    }
    const at = Math.round((data.timestamp / 1e6 - origin) * rate);
    let mono = carvelinMono(data);
    if (!started) {
      // Sound stamped before the film's start is an encoder's priming,
      // which the desktop's demuxers leave out too.
      if (at + mono.length <= 0) return;
      started = true;
      if (at < 0) mono = mono.subarray(-at);
      else silence(at);
    } else {
      // Packets lost, or a pause in the stream, are kept as silence (the
      // resampler has taken every sample from the film's start).
      const gap = at - resampler.taken;
      if (gap > rate / 200 && gap <= longestGap * rate) silence(gap);
    }
    resampler.push(mono);
  };

  let decodeError = null;
  const decoder = new AudioDecoder({
    output: (data) => {
      try {
        take(data);
      } catch (error) {
        failed = { kind: 'broken', text: String(error && error.message || error) };
      } finally {
        data.close();
      }
    },
    error: (error) => { decodeError = error; },
  });
  decoder.configure(config);
  const sink = new Mediabunny.EncodedPacketSink(audio);
  for await (const packet of sink.packets()) {
    if (failed || decodeError) break;
    decoder.decode(packet.toEncodedAudioChunk());
    // A bounded queue: the demuxer waits for the decoder.
    while (decoder.decodeQueueSize > 16 && !decodeError) {
      await new Promise((resolve) => decoder.addEventListener('dequeue', resolve, { once: true }));
    }
  }
  if (!decodeError && decoder.state === 'configured') {
    try {
      await decoder.flush();
    } catch (error) {
      decodeError = decodeError || error;
    }
  }
  if (decoder.state !== 'closed') decoder.close();
  if (failed) return { error: failed };
  if (!resampler) {
    return { error: { kind: 'broken', text: String(decodeError && decodeError.message || 'no sound decoded') } };
  }
  resampler.finish();
  const count = core._carvelin_speech_end();
  if (count < 0) return { error: { kind: 'memory' } };
  const pointer = core._carvelin_speech_spans() >> 2;
  const spans = [];
  for (let i = 0; i < count; ++i) spans.push([core.HEAP32[pointer + 2 * i], core.HEAP32[pointer + 2 * i + 1]]);
  return { spans, trackMs: Math.floor(speechSamples * 1000 / carvelinSpeechRate) };
}
