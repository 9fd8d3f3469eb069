// The web page's core under Node, against carvelin-cli: every golden file
// and every sample (../shared/samples, when it is there) converts to the
// same statuses, English reasons, output names and bytes; the list takes,
// refuses and deletes paths as the window does; a file that cannot be read,
// one too large for the page's memory and one of 2 GiB fail with their
// reasons, and the core keeps working after them.
// Usage: node core-test.js CORE.js CARVELIN-CLI
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [corePath, cliPath] = process.argv.slice(2);
if (!corePath || !cliPath) {
  console.error('usage: node core-test.js CORE.js CARVELIN-CLI');
  process.exit(2);
}
const CarvelinCore = require(path.resolve(corePath));
const repo = path.resolve(__dirname, '..', '..');

// Inputs by their path inside the drop, as the page lists them.
function gatherInputs() {
  const inputs = new Map();
  const walk = (folder, prefix) => {
    for (const name of fs.readdirSync(folder).sort()) {
      const full = path.join(folder, name);
      if (fs.statSync(full).isDirectory()) walk(full, `${prefix}${name}/`);
      else if (/\.(srt|smi)$/i.test(name)) inputs.set(prefix + name, fs.readFileSync(full));
    }
  };
  walk(path.join(repo, 'tests', 'data'), 'data/');
  const samples = path.join(repo, '..', 'shared', 'samples');
  if (fs.existsSync(samples)) walk(samples, 'samples/');
  else console.log('# ../shared/samples not found: golden files only');
  // Korean and long names, in a folder of a Korean name.
  const first = inputs.get('data/sami/documented-layout.smi');
  inputs.set('한국어 폴더/영화 제목 (자막).smi', first);
  inputs.set(`long/${'긴 이름 '.repeat(15)}${'x'.repeat(60)}.srt`, inputs.get('data/srt/encodings/utf8.srt'));
  return inputs;
}

// What carvelin-cli makes of the same files, each run alone in a folder of
// its own under the same path: on a disk a later file could read an earlier
// one's output, while the page reads every file as it was given. An output
// that a later file writes again replaces the earlier one, as in the zip.
function cliReference(inputs, options = []) {
  const statuses = new Map();
  const outputs = new Map();
  for (const [name, bytes] of inputs) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-web-'));
    try {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), bytes);
      const run = childProcess.spawnSync(path.resolve(cliPath), [...options, '--', name],
        { cwd: folder, encoding: 'utf8' });
      const [status, listed] = run.stdout.replace(/\n$/, '').split('\t');
      assert.equal(listed, name);
      const prefix = `carvelin-cli: ${name}: `;
      const reason = run.stderr.replace(/\n$/, '');
      assert.ok(reason === '' || reason.startsWith(prefix), `unexpected standard error: ${reason}`);
      statuses.set(name, { status, reason: reason.slice(prefix.length) });
      const walk = (sub) => {
        for (const entry of fs.readdirSync(path.join(folder, sub))) {
          const relative = sub ? `${sub}/${entry}` : entry;
          if (fs.statSync(path.join(folder, relative)).isDirectory()) walk(relative);
          else if (relative !== name) {
            outputs.delete(relative);
            outputs.set(relative, fs.readFileSync(path.join(folder, relative)));
          }
        }
      };
      walk('');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
  return { statuses, outputs };
}

// A core with its hooks over a map of files.
async function makeCore(files) {
  const state = { files, outputs: [], rows: [], listed: [], problems: [], sizes: new Map(), unreadable: new Set() };
  const core = await CarvelinCore({
    // Given here, as this loader would fetch a path from Node like a URL.
    wasmBinary: fs.readFileSync(path.resolve(corePath).replace(/\.js$/, '.wasm')),
    inputSize: (name) => (state.sizes.has(name) ? state.sizes.get(name)
      : files.has(name) ? files.get(name).length : -1),
    readInput: (name, offset, length) => (state.unreadable.has(name) ? null
      : files.get(name).subarray(offset, offset + length)),
    takeOutput: (name, bytes) => state.outputs.push({ name, bytes }),
    rowDone: (row, status, english, korean, synced) => {
      state.rows.push({ row, status, english, korean, synced, outputs: state.outputs });
      state.outputs = [];
    },
    listRow: (name, folder, status) => state.listed.push({ name, folder, status }),
    optionProblem: (option, reason) => state.problems.push([option, reason]),
  });
  const api = {
    state,
    add: (name) => core.withText(name, (ptr, length) => core._carvelin_add(ptr, length)),
    list: () => {
      state.listed = [];
      assert.equal(core._carvelin_list(), 1);
      return state.listed;
    },
    remove: (rows) => core.withInts(rows, (ptr, count) => core._carvelin_delete(ptr, count)),
    deleteAll: () => core._carvelin_delete_all(),
    // The options as the page sends them: carvelin-cli's arguments less
    // their "--", a line each. Returns the problems, [option, reason].
    setOptions: (args) => {
      state.problems = [];
      const text = args.map((arg) => arg.replace(/^--/, '')).join('\n');
      const count = core.withText(text, (ptr, length) => core._carvelin_set_options(ptr, length));
      assert.equal(count, state.problems.length);
      return state.problems;
    },
    readReference: (name) => core.withText(name, (ptr, length) => core._carvelin_read_reference(ptr, length)),
    // The run with the options as last set.
    convertAsSet: () => core._carvelin_convert(),
    convert: (args = []) => {
      assert.deepEqual(api.setOptions(args), []);
      state.rows = [];
      core._carvelin_convert();
      return state.rows;
    },
  };
  return api;
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// Each choice alone, and all of them together.
const choiceSets = [
  [], ['--lang-names'],
  ['--merge'], ['--merge=ko,en'], ['--merge=ENCC,KRCC', '--lang-names'], ['--plain'],
  ['--encoding=utf8'], ['--encoding=cp949'], ['--format=vtt'],
  ['--merge', '--plain', '--encoding=utf8', '--format=vtt', '--lang-names', '--shift=1.5', '--fps=25:23.976'],
  // Later, earlier (cues pushed below 0 go), and in every form.
  ['--shift=1.5'], ['--shift=-2.25'], ['--shift=+00:00:01,500'], ['--shift=1500ms'],
  ['--fps=25:23.976'], ['--fps=23.976:25'],
  ['--lang-names', '--fps=29.97:30', '--shift=-1:02.5'],
];
// One core for every choice set: a run with other options over the same
// list, as the page makes one.
let goldenCore = null;
let goldenInputs = null;
for (const options of choiceSets) {
  const mode = options.length ? ` (${options.join(' ')})` : '';
  test(`every golden file and sample gives carvelin-cli's statuses, reasons and bytes${mode}`, async () => {
    const inputs = goldenInputs || (goldenInputs = gatherInputs());
    const reference = cliReference(inputs, options);
    const names = [...inputs.keys()];
    if (!goldenCore) {
      goldenCore = await makeCore(inputs);
      for (const name of names) assert.equal(goldenCore.add(name), -1, name);
    }
    const rows = goldenCore.convert(options);
    assert.equal(rows.length, names.length);
    const outputs = new Map();
    rows.forEach((row, index) => {
      const name = names[index];
      assert.equal(row.row, index);
      assert.deepEqual({ status: row.status, reason: row.english }, reference.statuses.get(name), name);
      assert.equal(row.korean === '', row.english === '', name);
      for (const output of row.outputs) {
        outputs.delete(output.name);
        outputs.set(output.name, Buffer.from(output.bytes));
      }
    });
    assert.deepEqual([...outputs.keys()].sort(), [...reference.outputs.keys()].sort());
    for (const [name, bytes] of reference.outputs) assert.ok(bytes.equals(outputs.get(name)), name);
    const merged = [...outputs.keys()].filter((name) => name.includes('+')).length;
    // A merge that merged nothing would prove nothing.
    if (options.some((option) => option.startsWith('--merge'))) assert.ok(merged > 0, mode);
    console.log(`# ${names.length} inputs, ${outputs.size} outputs, ${merged} merged${mode}`);
  });
}

// What carvelin-cli says of options it refuses: its usage error's problem.
function cliUsageProblem(args) {
  const run = childProcess.spawnSync(path.resolve(cliPath), [...args, '--', 'x.srt'], { encoding: 'utf8' });
  assert.equal(run.status, 2, `${args.join(' ')}: ${run.stderr}`);
  return run.stderr.split('\n')[0].replace(/^carvelin-cli: /, '');
}

test('options carvelin-cli refuses are refused in its words, beside the option they are about', async () => {
  const core = await makeCore(new Map());
  // [arguments, the option the problem is about ('' for the options together)]
  const cases = [
    [['--lang-names=yes'], 'lang-names'],
    [['--encoding=latin1'], 'encoding'],
    [['--format=ass'], 'format'],
    [['--merge='], 'merge'],
    [['--shift=1.5.5'], 'shift'],
    [['--shift=2s'], 'shift'],
    [['--fps=25:0'], 'fps'],
    [['--fps=25'], 'fps'],
    [['--format=vtt', '--encoding=cp949'], ''],
  ];
  for (const [args, option] of cases) {
    assert.deepEqual(core.setOptions(args), [[option, cliUsageProblem(args)]], args.join(' '));
  }
  // Each field's problem at once, and what only the page refuses.
  assert.deepEqual(core.setOptions(['--shift=x', '--plain', '--fps=1:0', '--jobs=2']).map(([option]) => option),
    ['shift', 'fps', 'jobs']);
  assert.deepEqual(core.setOptions(['--output-dir=/tmp']), [['output-dir', 'not an option of this page']]);
  // Refused options leave those set before: the run converts with them.
  const srt = Buffer.from('1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n');
  const named = await makeCore(new Map([['a.smi', Buffer.from('<SAMI><HEAD><STYLE>.KRCC { lang: ko-KR; }'
    + '</STYLE></HEAD><BODY><SYNC Start=1000><P Class=KRCC>Hi</BODY></SAMI>')], ['b.srt', srt]]));
  assert.deepEqual(named.setOptions(['--lang-names']), []);
  assert.equal(named.setOptions(['--lang-names=x']).length, 1);
  for (const name of ['a.smi', 'b.srt']) assert.equal(named.add(name), -1);
  named.state.rows = [];
  named.convertAsSet();
  assert.deepEqual(named.state.rows.map((row) => row.outputs.map((output) => output.name)), [['a.ko.srt'], ['b.UTF8.srt']]);
});

// A SubRip file of count cues from a fixed seed, each time through timeOf
// and each text marked with mark.
function madeCues(count, seed, timeOf = (t) => t, mark = 'line') {
  let state = seed;
  const next = (limit) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % limit;
  };
  const clock = (ms) => {
    const pad = (n, width) => String(n).padStart(width, '0');
    return `${pad(Math.floor(ms / 3600000), 2)}:${pad(Math.floor(ms / 60000) % 60, 2)}:`
      + `${pad(Math.floor(ms / 1000) % 60, 2)},${pad(ms % 1000, 3)}`;
  };
  let at = 5000;
  const cues = [];
  for (let i = 1; i <= count; ++i) {
    at += 400 + next(4000);
    const end = at + 900 + next(2500);
    cues.push(`${i}\r\n${clock(timeOf(at))} --> ${clock(timeOf(end))}\r\n${mark} ${i}\r\n`);
    at = end;
  }
  return Buffer.from(cues.join('\r\n'));
}

// carvelin-cli --sync-to=REF over input in a folder holding both: its exit
// status, standard error's lines less "carvelin-cli: " and the outputs.
function cliSync(files, args) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'carvelin-web-'));
  try {
    for (const [name, bytes] of files) fs.writeFileSync(path.join(folder, name), bytes);
    const run = childProcess.spawnSync(path.resolve(cliPath), args, { cwd: folder, encoding: 'utf8' });
    const outputs = new Map(fs.readdirSync(folder).filter((name) => !files.has(name))
      .map((name) => [name, fs.readFileSync(path.join(folder, name))]));
    const lines = run.stderr.split('\n').filter(Boolean).map((line) => line.replace(/^carvelin-cli: /, ''));
    return { status: run.status, lines, outputs };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('a sync to a reference gives carvelin-cli\'s timing, report and refusals', async () => {
  // The input's cues as another release shows them: 25 fps timing on a
  // 23.976 fps video, 2.345 s later.
  const files = new Map([
    ['movie.srt', madeCues(150, 7)],
    ['release.en.srt', madeCues(150, 7, (t) => Math.round((t * 1001) / 960) + 2345, 'other words')],
    ['unrelated.srt', madeCues(150, 99)],
    ['empty.srt', Buffer.from('1\r\n00:00:01,000 --> 00:00:02,000\r\n\r\n')],
  ]);
  const core = await makeCore(files);
  assert.equal(core.add('movie.srt'), -1);
  const run = (args, reference) => {
    const problems = core.setOptions(args);
    if (problems.length > 0) return { problems };
    core.state.problems = [];
    if (!core.readReference(reference)) return { problems: core.state.problems };
    core.state.rows = [];
    core.convertAsSet();
    return { problems: [], row: core.state.rows[0] };
  };
  for (const extra of [[], ['--shift=-0.5', '--format=vtt', '--plain']]) {
    const args = ['--sync-to=release.en.srt', ...extra];
    const expected = cliSync(files, [...args, '--', 'movie.srt']);
    assert.equal(expected.status, 0, expected.lines.join('\n'));
    const { row } = run(args, 'release.en.srt');
    assert.equal(row.status, '재기록성공');
    assert.equal(`movie.srt: ${row.synced}`, expected.lines[0]);
    assert.match(row.synced, /^synced to release\.en\.srt: \+2\.345 s, 25→23\.976 fps, /);
    assert.deepEqual(row.outputs.map((output) => output.name), [...expected.outputs.keys()]);
    assert.ok(Buffer.from(row.outputs[0].bytes).equals(expected.outputs.get(row.outputs[0].name)));
  }
  // A reference of another film: the file fails, in the same words.
  const refused = cliSync(files, ['--sync-to=unrelated.srt', '--', 'movie.srt']);
  const { row } = run(['--sync-to=unrelated.srt'], 'unrelated.srt');
  assert.deepEqual([row.status, `movie.srt: ${row.english}`, row.synced, row.outputs],
    ['재기록실패', refused.lines[0], '', []]);
  assert.match(row.english, /^does not match the reference/);
  // A reference that cannot serve is a problem of the option, as carvelin-cli
  // refuses it before it converts anything.
  for (const name of ['empty.srt', 'missing.srt']) {
    const usage = cliSync(files, [`--sync-to=${name}`, '--', 'movie.srt']);
    assert.equal(usage.status, 2);
    assert.deepEqual(run([`--sync-to=${name}`], name).problems,
      [['sync-to', usage.lines[0].replace(/^--sync-to: /, '')]]);
  }
});

test('the list takes every subtitle file, the same path again too, refuses others and deletes rows', async () => {
  const core = await makeCore(new Map());
  const cases = [
    ['a/movie.smi', -1], ['a/movie.SRT', -1], ['movie.smi', -1], ['a/movie.smi', -1],
    ['a/notes.txt', 99999], ['a.old/movie', 99999], ['a/movie.srtx', 99999], ['a/MOVIE.smi', -1],
  ];
  for (const [name, expected] of cases) assert.equal(core.add(name), expected, name);
  const names = () => core.list().map((row) => row.folder + row.name);
  assert.deepEqual(names(), ['a/movie.smi', 'a/movie.SRT', 'movie.smi', 'a/movie.smi', 'a/MOVIE.smi']);
  assert.deepEqual(core.list()[0], { name: 'movie.smi', folder: 'a/', status: '' });
  assert.equal(core.remove([1, 3, 4]), 3);
  assert.deepEqual(names(), ['a/movie.smi', 'movie.smi']);
  assert.equal(core.add('a/MOVIE.smi'), -1);
  core.deleteAll();
  assert.deepEqual(names(), []);
});

test('files that cannot be read fail with their reason, and the next file still converts', async () => {
  const srt = Buffer.from('1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n');
  const files = new Map([['gone.srt', srt], ['broken.smi', srt], ['huge.srt', srt],
    ['too-big.smi', srt], ['fine.srt', srt]]);
  const core = await makeCore(files);
  core.state.unreadable.add('broken.smi');
  core.state.sizes.set('huge.srt', 2 ** 31 - 1); // more than the page's memory holds
  core.state.sizes.set('too-big.smi', 2 ** 31);
  for (const name of [...files.keys(), 'missing.smi']) assert.equal(core.add(name), -1);
  files.delete('gone.srt');
  const rows = core.convert().map(({ status, english, korean, outputs }) =>
    [status, english, korean, outputs.map((output) => output.name)]);
  assert.deepEqual(rows, [
    ['재기록실패', 'cannot read: No such file or directory', '파일을 읽을 수 없습니다: 파일이 없습니다', []],
    ['변환실패', 'cannot read: I/O error', '파일을 읽을 수 없습니다: I/O error', []],
    ['재기록실패', 'out of memory', '메모리가 부족합니다', []],
    ['변환실패', 'cannot read: 2 GiB or larger', '파일을 읽을 수 없습니다: 2 GiB 이상입니다', []],
    ['재기록성공', '', '', ['fine.UTF8.srt']],
    ['변환실패', 'cannot read: No such file or directory', '파일을 읽을 수 없습니다: 파일이 없습니다', []],
  ]);
});

test('classes that differ in case alone never share a name, wherever the outputs are unpacked', async () => {
  const sami = Buffer.from('<SAMI><BODY><SYNC Start=1000><P Class=KR>Hangul<SYNC Start=1000>'
    + '<P Class=kr>lower<SYNC Start=2000><P Class=KR>&nbsp;</BODY></SAMI>');
  const core = await makeCore(new Map([['folder/case.smi', sami]]));
  assert.equal(core.add('folder/case.smi'), -1);
  const [row] = core.convert();
  assert.equal(row.status, '변환성공');
  assert.deepEqual(row.outputs.map((output) => output.name), ['folder/case.KR.srt', 'folder/case.kr.2.srt']);
});

(async () => {
  let failed = 0;
  for (const { name, fn } of tests) {
    try {
      await fn();
      console.log(`ok - ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - ${name}\n${error.stack}`);
    }
  }
  console.log(`${tests.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
