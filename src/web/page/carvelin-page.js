// The page's own code. The same script runs twice: in the page, where it
// shows the list and talks to its worker, and as that worker, which owns the
// core (the WebAssembly module) and the files the user gave. The page never
// touches the module; the worker never touches the page. Nothing is sent
// anywhere: files are read where they lie, outputs stay in this page's memory
// until they are saved.
(function () {
  'use strict';

  // ---- The worker: the core, the given files, the zip. ----

  function runWorker() {
    // Each row's file, in the core's row order: two rows may have one path
    // (two picked files of one name), so a file is found by its row. A
    // small file's bytes are read ahead, as soon as it is listed.
    let listed = []; // { path, file, bytes }
    let current = 0; // the row being converted
    let pendingOutputs = [];
    let doneRows = []; // rows done and not yet told to the page
    let toldAt = 0;
    let core = null;
    let ready = null;
    let reading = Promise.resolve();
    let heldBytes = 0; // of the files read ahead
    let reference = null; // the file to sync to, { path, file }, while the core reads it

    function decodeWasm(text) {
      const binary = atob(text);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      if (bytes.length < 8 || bytes[0] !== 0 || bytes[1] !== 0x61 || bytes[2] !== 0x73 || bytes[3] !== 0x6d) {
        throw new Error('carvelin-wasm.js holds no WebAssembly module');
      }
      return bytes;
    }

    function fileOf(path) {
      if (reference) return reference.path === path ? reference : null;
      const row = listed[current];
      return row && row.path === path ? row : null;
    }

    // The rows done so far go to the page together, a few times a frame,
    // so that thousands of small files are not thousands of messages.
    function tellRows() {
      if (doneRows.length === 0) return;
      const rows = doneRows;
      doneRows = [];
      toldAt = performance.now();
      self.postMessage({ type: 'rows', rows },
        rows.flatMap((row) => row.outputs.map((output) => output.bytes.buffer)));
    }

    function start(wasmText) {
      return CarvelinCore({
        wasmBinary: decodeWasm(wasmText),
        inputSize(path) {
          const row = fileOf(path);
          // A file not read ahead (a large one) may take a while: the page
          // hears of the rows before it first.
          if (!reference && (!row || !row.bytes)) tellRows();
          return row ? row.file.size : -1;
        },
        readInput(path, offset, length) {
          const row = fileOf(path);
          if (!row) return null;
          if (row.bytes && row.bytes.length === row.file.size) return row.bytes.subarray(offset, offset + length);
          return new Uint8Array(new FileReaderSync().readAsArrayBuffer(row.file.slice(offset, offset + length)));
        },
        takeOutput(path, bytes) {
          // Handed to the page without a copy; a blob is made only when it
          // is saved, as making one copies every byte again.
          pendingOutputs.push({ path, bytes });
        },
        rowDone(row, status, english, korean, synced) {
          doneRows.push({ row, status, english, korean, synced, outputs: pendingOutputs });
          pendingOutputs = [];
          current = row + 1;
          if (performance.now() - toldAt > 8) tellRows();
        },
        listRow() {},
        optionProblem(key, english) {
          problems.push({ key, text: english });
        },
      }).then((module) => {
        core = module;
      });
    }

    // Small files are read as soon as they are listed, a few at a time: read
    // one by one from inside the run, each would wait on the browser in
    // turn. Up to a budget; a file not read here (or whose read failed) is
    // read in the run, which reports what goes wrong.
    const smallFile = 1 << 20;
    const readBudget = 128 << 20;
    function readAhead(rows) {
      const queue = rows.filter((row) => row.file.size <= smallFile);
      const next = async () => {
        while (queue.length > 0) {
          const row = queue.shift();
          if (heldBytes + row.file.size > readBudget) return;
          heldBytes += row.file.size;
          try {
            row.bytes = new Uint8Array(await row.file.arrayBuffer());
          } catch (error) {
            heldBytes -= row.file.size;
          }
        }
      };
      const before = reading;
      reading = Promise.all([before, ...Array.from({ length: 16 }, next)]);
    }

    // Each path through the core's acceptance test, as a dropped file is.
    function add(entries) {
      const added = [];
      const accepted = entries.map((entry) => {
        const found = core.withText(entry.path, (ptr, length) => core._carvelin_add(ptr, length));
        // The core ran out of memory looking the path up: not listed.
        if (found === -2) return 'memory';
        if (found !== -1) return false;
        added.push({ path: entry.path, file: entry.file, bytes: null });
        return true;
      });
      listed.push(...added);
      readAhead(added);
      return accepted;
    }

    function remove(rows) {
      core.withInts(rows, (ptr, count) => core._carvelin_delete(ptr, count));
      const gone = new Set(rows);
      listed = listed.filter((row, index) => {
        if (gone.has(index) && row.bytes) {
          heldBytes -= row.bytes.length;
          row.bytes = null;
        }
        return !gone.has(index);
      });
    }

    // One zip of every output under its path; the page has numbered the
    // paths that would name one file.
    function makeZip(outputs) {
      const chunks = [];
      let failure = null;
      const zip = new fflate.Zip((error, chunk) => {
        if (error) failure = error;
        else chunks.push(chunk);
      });
      for (const output of outputs) {
        const entry = new fflate.ZipDeflate(output.path, { level: 6 });
        zip.add(entry);
        entry.push(output.bytes, true);
        if (failure) throw failure;
      }
      zip.end();
      if (failure) throw failure;
      return new Blob(chunks, { type: 'application/zip' });
    }

    // The run's options through the core, which reads them as carvelin-cli
    // reads its own: what is wrong with each, by the option's name.
    let problems = [];
    // Memory running out is a problem too: the run must not go on with
    // the options set before.
    const outOfMemory = { key: '', text: 'out of memory' };
    function setOptions(text) {
      problems = [];
      const count = core.withText(text, (ptr, length) => core._carvelin_set_options(ptr, length));
      if (count < 0) problems.push(outOfMemory);
      return problems;
    }

    // A film is told by its first bytes, whatever its name: an MP4 (or
    // QuickTime, M4A) box "ftyp" at byte 4, or Matroska's (and WebM's) EBML
    // header at byte 0.
    async function isFilm(file) {
      const head = new Uint8Array(await file.slice(0, 8).arrayBuffer());
      const ftyp = head.length >= 8 && String.fromCharCode(...head.subarray(4, 8)) === 'ftyp';
      const ebml = head.length >= 4 && head[0] === 0x1a && head[1] === 0x45 && head[2] === 0xdf && head[3] === 0xa3;
      return ftyp || ebml;
    }

    // The reference, read once for the run: a film's speech, as carvelin-cli
    // syncs to a film, or a subtitle's cues. What went wrong is a problem of
    // the sync-to option, in the page's language when it is the film's.
    async function readReference(file, language) {
      if (!(await isFilm(file))) return readSubtitleReference(file);
      const speech = await carvelinFilmSpeech(core, file, null);
      const error = speech.error
        || (core.withText(file.name, (ptr, length) => core._carvelin_reference_from_speech(ptr, length))
          ? null : { kind: 'memory' });
      return error ? [{ key: 'sync-to', text: `${file.name}: ${carvelinSpeechErrorText(error, language)}` }] : [];
    }

    function readSubtitleReference(file) {
      reference = { path: file.name, file, bytes: null };
      try {
        problems = [];
        const served = core.withText(file.name, (ptr, length) => core._carvelin_read_reference(ptr, length));
        if (!served && problems.length === 0) problems.push({ ...outOfMemory, key: 'sync-to' });
        return problems;
      } finally {
        reference = null;
      }
    }

    let queue = Promise.resolve();
    async function handle(message) {
      try {
        if (message.type === 'start') {
          ready = start(message.wasm);
          await ready;
          self.postMessage({ type: 'ready' });
          return;
        }
        await ready;
        switch (message.type) {
          case 'add':
            self.postMessage({ type: 'added', accepted: add(message.entries), again: Boolean(message.again) });
            break;
          case 'delete':
            remove(message.rows);
            self.postMessage({ type: 'deleted' });
            break;
          case 'delete-all':
            core._carvelin_delete_all();
            for (const row of listed) row.bytes = null;
            listed = [];
            heldBytes = 0;
            self.postMessage({ type: 'deleted' });
            break;
          case 'check':
            self.postMessage({ type: 'checked', problems: setOptions(message.options.text),
              text: message.options.text, convert: Boolean(message.convert) });
            break;
          case 'convert': {
            // Checked again here: the page may have changed its options
            // since it last asked.
            const refused = setOptions(message.options.text);
            if (refused.length === 0 && message.options.reference) {
              refused.push(...(await readReference(message.options.reference, message.options.language)));
            }
            if (refused.length > 0) {
              self.postMessage({ type: 'refused', problems: refused });
              break;
            }
            await reading;
            pendingOutputs = [];
            doneRows = [];
            current = 0;
            toldAt = performance.now();
            core._carvelin_convert();
            tellRows();
            self.postMessage({ type: 'done', memory: core.HEAPU8.length });
            break;
          }
          case 'zip':
            self.postMessage({ type: 'zip', blob: makeZip(message.outputs) });
            break;
          case 'speech':
            self.postMessage({ type: 'speech', id: message.id,
              result: await carvelinFilmSpeech(core, message.file, message.track) });
            break;
        }
      } catch (error) {
        self.postMessage({ type: message.type === 'start' ? 'fatal' : 'error', request: message.type,
          id: message.id, text: String(error && error.message || error) });
      }
    }
    // One request at a time, in the order sent, however long one waits.
    self.onmessage = (event) => {
      queue = queue.then(() => handle(event.data));
    };
  }

  // ---- The page. ----

  // The largest file the page takes: the core holds a file, its text and
  // its outputs at once in at most 2 GiB of memory (README: the peak per
  // input byte). Larger files are for the desktop programs.
  const maxFileBytes = 400 * 1000 * 1000;
  const maxFileText = '400 MB';

  const texts = {
    ko: {
      name: '파일명', folder: '경로', status: '진행', outputs: '출력',
      listLabel: '파일 목록', progressLabel: '진행률',
      empty: '.smi, .srt 파일이나 폴더를 여기에 끌어다 놓으세요.',
      pickFiles: '파일 선택…', pickFolder: '폴더 선택…',
      languageNames: 'SAMI 출력 이름을 언어 코드로 (영화.ko.srt)',
      outputChoices: '출력', merge: 'SAMI의 언어들을 한 파일로 합치기',
      mergeNames: '합칠 클래스나 언어, 쉼표로 (비우면 모두)', plain: '서식 태그 없이 (일반 텍스트)',
      encoding: '인코딩', utf8Bom: 'UTF-8 (BOM 포함)', utf8: 'UTF-8 (BOM 없음)', format: '형식',
      timing: '시간', shift: '시간 이동', shiftNote: '초, ms 또는 시:분:초 (1.5, -2.25, 1500ms, -1:02.5)',
      fps: '프레임 속도', fpsNote: '원래:새 (PAL 자막을 23.976 영상에: 25:23.976)',
      syncTo: '기준 자막·영상 선택…', syncToClear: '기준 자막 빼기', syncClass: '기준 SAMI의 클래스',
      syncClassNote: '비우면 첫 클래스',
      syncToName: (name) => `기준: ${name}`,
      invalid: (reason) => `잘못된 값: ${reason}`,
      optionsRefused: '옵션이 잘못되어 변환하지 않았습니다',
      delete: '삭제', deleteAll: '전체 삭제', convert: '변환', stop: '중지', downloadAll: '모두 받기',
      privacy: '변환은 이 브라우저 안에서 이루어집니다. 파일은 이 컴퓨터 밖으로 보내지지 않습니다.',
      limit: `이 페이지는 ${maxFileText}까지의 파일을 변환합니다. 더 큰 파일은 데스크톱 프로그램(Carvelin, carvelin-cli)으로 변환하세요.`,
      refused: (path) => `${path}: 자막 파일이 아닙니다 (.srt 또는 .smi)`,
      noMemory: (path) => `${path}: 메모리가 부족합니다`,
      tooLarge: (path) => `${path}: 이 페이지에는 너무 큰 파일입니다 (${maxFileText} 초과). 데스크톱 프로그램(Carvelin, carvelin-cli)으로 변환하세요.`,
      busy: '변환 중…',
      done: (failed) => (failed ? `작업 완료 (실패 ${failed}개)` : '작업 완료'),
      stopped: '중지했습니다',
      progress: (done, total) => `${done} / ${total}`,
      failedCore: (text) => `변환기를 쓸 수 없습니다: ${text}`,
      failedZip: (text) => `zip 파일을 만들 수 없습니다: ${text}`,
      missingCore: '변환기 파일(carvelin-wasm.js)이 없습니다. 페이지의 파일을 모두 한 폴더에 두세요.',
      noWasm: '이 브라우저는 WebAssembly를 지원하지 않아 변환할 수 없습니다.',
      statuses: {},
    },
    en: {
      name: 'File name', folder: 'Folder', status: 'Progress', outputs: 'Outputs',
      listLabel: 'Files', progressLabel: 'Progress',
      empty: 'Drop .smi and .srt files or folders here.',
      pickFiles: 'Choose files…', pickFolder: 'Choose a folder…',
      languageNames: 'Name SAMI outputs by language (Movie.ko.srt)',
      outputChoices: 'Outputs', merge: 'Merge the languages of a SAMI file into one file',
      mergeNames: 'classes or languages to merge, comma-separated (empty: all)',
      plain: 'Plain text (no style tags)',
      encoding: 'Encoding', utf8Bom: 'UTF-8 with BOM', utf8: 'UTF-8 without BOM', format: 'Format',
      timing: 'Timing', shift: 'Shift', shiftNote: 'seconds, ms or a clock (1.5, -2.25, 1500ms, -1:02.5)',
      fps: 'Frame rate', fpsNote: 'FROM:TO (PAL subtitles on a 23.976 fps video: 25:23.976)',
      syncTo: 'Sync to a subtitle or video…', syncToClear: 'No reference', syncClass: 'Class of a SAMI reference',
      syncClassNote: 'empty: its first class',
      syncToName: (name) => `Reference: ${name}`,
      invalid: (reason) => reason,
      optionsRefused: 'Not converted: an option is not valid',
      delete: 'Delete', deleteAll: 'Delete all', convert: 'Convert', stop: 'Stop', downloadAll: 'Download all',
      privacy: 'Files are converted inside this browser. No file leaves this computer.',
      limit: `This page converts files of up to ${maxFileText}. Convert larger files with the desktop programs (Carvelin, carvelin-cli).`,
      refused: (path) => `${path}: not a subtitle file (.srt or .smi)`,
      noMemory: (path) => `${path}: out of memory`,
      tooLarge: (path) => `${path}: too large for this page (over ${maxFileText}); convert it with the desktop programs (Carvelin, carvelin-cli)`,
      busy: 'Converting…',
      done: (failed) => (failed ? `Work finished (${failed} failed)` : 'Work finished'),
      stopped: 'Stopped',
      progress: (done, total) => `${done} / ${total}`,
      failedCore: (text) => `The converter cannot run: ${text}`,
      failedZip: (text) => `Cannot make the zip file: ${text}`,
      missingCore: 'The converter\'s file (carvelin-wasm.js) is missing. Keep all of the page\'s files in one folder.',
      noWasm: 'This browser has no WebAssembly, so it cannot convert.',
      // The core's status texts, in this language.
      statuses: {
        '재기록성공': 'Rewritten', '재기록실패': 'Rewrite failed',
        '변환성공': 'Converted', '변환실패': 'Conversion failed',
      },
    },
  };
  const failedStatuses = new Set(['재기록실패', '변환실패']);

  function pageLanguage() {
    const preferred = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return preferred.toLowerCase().startsWith('ko') ? 'ko' : 'en';
  }

  // Names in code point order, as the system's bytes (UTF-8) order them.
  function compareNames(a, b) {
    const length = Math.min(a.length, b.length);
    for (let i = 0; i < length; ++i) {
      let x = a.charCodeAt(i);
      let y = b.charCodeAt(i);
      if (x === y) continue;
      // Surrogates (code points above U+FFFF) come after every other unit.
      if (x >= 0xd800 && x <= 0xdfff) x += 0x10000;
      if (y >= 0xd800 && y <= 0xdfff) y += 0x10000;
      return x - y;
    }
    return a.length - b.length;
  }

  // The order of carvelin-cli -r: a folder's files by name, then its
  // subfolders by name, each whole before the next.
  function compareWalkOrder(a, b) {
    const x = a.split('/');
    const y = b.split('/');
    for (let i = 0; ; ++i) {
      const xFile = i === x.length - 1;
      const yFile = i === y.length - 1;
      if (x[i] !== y[i] || xFile || yFile) {
        if (xFile !== yFile) return xFile ? -1 : 1;
        return compareNames(x[i], y[i]);
      }
    }
  }

  // path with .N put before its extension: dir/b.UTF8.srt -> dir/b.UTF8.2.srt
  function numbered(path, n) {
    const slash = path.lastIndexOf('/');
    const dot = path.lastIndexOf('.');
    return dot > slash ? `${path.slice(0, dot)}.${n}${path.slice(dot)}` : `${path}.${n}`;
  }

  function runPage() {
    const language = pageLanguage();
    const text = texts[language];
    const $ = (id) => document.getElementById(id);
    const body = $('rows');
    const frame = $('list-frame');

    // The page's list; the worker's core holds the same rows in the same
    // order. A row: path, name, folder, file, key, status, reason, synced
    // (what its sync found), outputs ({path, bytes}, path as in the zip),
    // selected, and as the list draws
    // it: its tr while it is in the document, its height, its last look.
    let rows = [];
    const keys = new Set(); // the keys of listed and incoming files
    let worker = null;
    let running = false;
    let done = 0; // rows of this run that are done
    let pending = 0; // requests the worker has not answered yet
    let fatal = false;
    let unsaved = false; // outputs made since the last "download all"
    let zipNames = new Set(); // the zip's names, in lower case, of this run
    let anchor = 0; // where a Shift range starts
    let focus = 0; // the row that takes the keyboard
    let frameAsked = false;

    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-text]')) {
      element.textContent = text[element.dataset.text];
    }
    $('limit').textContent = text.limit;

    function message(line, kind) {
      const item = document.createElement('li');
      item.textContent = line;
      if (kind) item.className = kind;
      $('messages').append(item);
    }

    function showFatal(line) {
      fatal = true;
      $('fatal').textContent = line;
      $('fatal').hidden = false;
      renderControls();
    }

    function outputName(path) {
      return path.slice(path.lastIndexOf('/') + 1);
    }

    // ---- Drawing: rows change in place, at most once per frame. ----

    function makeRow() {
      const tr = document.createElement('tr');
      tr.setAttribute('role', 'row');
      tr.tabIndex = -1;
      for (const kind of ['name', 'folder', 'status', 'outputs']) {
        const td = document.createElement('td');
        td.className = kind;
        td.setAttribute('role', 'gridcell');
        tr.append(td);
      }
      return tr;
    }

    function drawRow(row, index) {
      const busy = running && index === done;
      // A row drawn as it is now is left alone: a run over thousands of
      // rows touches only those that change.
      const look = [index, row.selected, busy, row.status, row.reason, row.synced, row.outputs, index === focus];
      if (row.look && row.look.every((value, i) => value === look[i])) return;
      row.look = look;
      const tr = row.tr;
      const [name, folder, status, outputs] = tr.children;
      tr.dataset.row = String(index);
      tr.setAttribute('aria-rowindex', String(index + 2));
      tr.classList.toggle('selected', row.selected);
      tr.setAttribute('aria-selected', row.selected ? 'true' : 'false');
      tr.classList.toggle('busy', busy);
      tr.classList.toggle('failed', failedStatuses.has(row.status));
      if (row.status) tr.dataset.status = row.status;
      else delete tr.dataset.status;
      tr.tabIndex = index === focus ? 0 : -1;
      if (name.textContent !== row.name) name.textContent = row.name;
      if (folder.textContent !== row.folder) folder.textContent = row.folder;
      status.textContent = row.status ? text.statuses[row.status] || row.status : busy ? text.busy : '';
      if (row.reason) {
        const reason = document.createElement('span');
        reason.className = 'reason';
        reason.textContent = row.reason;
        status.append(reason);
      }
      // What a sync found, as carvelin-cli tells it.
      if (row.synced) {
        const note = document.createElement('span');
        note.className = 'sync-note';
        note.textContent = row.synced;
        status.append(note);
      }
      outputs.replaceChildren(...row.outputs.map((output) => {
        const link = document.createElement('a');
        link.href = '#';
        // The row takes the keyboard (Enter saves its outputs), so that
        // Tab goes from the list to the buttons.
        link.tabIndex = -1;
        link.download = outputName(output.path);
        link.textContent = outputName(output.path);
        return link;
      }));
    }

    // Only the rows in sight are in the document (see row-view.js); a frame
    // draws those of them that changed.
    const rowView = carvelinRowView(frame, body, makeRow, drawRow);

    function frameNow() {
      frameAsked = false;
      // The row in progress stays in sight.
      if (running && done < rows.length) rowView.reveal(rows, done, true);
      renderList();
    }

    function redraw() {
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(frameNow);
      }
    }
    frame.addEventListener('scroll', redraw, { passive: true });
    window.addEventListener('resize', () => {
      rowView.forget(rows);
      redraw();
    });

    // The list drawn as it is now, after rows changed, came or went.
    function renderList() {
      focus = Math.min(focus, Math.max(0, rows.length - 1));
      anchor = Math.min(anchor, Math.max(0, rows.length - 1));
      rowView.place(rows, focus);
      $('list').setAttribute('aria-rowcount', String(rows.length + 1));
      renderControls();
    }

    let outputCount = 0;
    function renderControls() {
      frame.classList.toggle('has-rows', rows.length > 0);
      const idle = !running && !checkingRun && pending === 0 && !fatal;
      $('progress').max = Math.max(1, rows.length);
      $('progress').value = Math.min(done, rows.length);
      $('progress-text').textContent = rows.length ? text.progress(Math.min(done, rows.length), rows.length) : '';
      $('convert').disabled = !idle;
      $('stop').disabled = !running;
      $('delete').disabled = !idle || !rows.some((row) => row.selected);
      $('delete-all').disabled = !idle || rows.length === 0;
      $('download-all').disabled = !idle || outputCount === 0;
      $('files').disabled = running || fatal;
      $('folder').disabled = running || fatal;
      for (const id of optionFields) $(id).disabled = running || fatal;
      $('merge-names').disabled = running || fatal || !$('merge').checked;
      $('sync-to-clear').disabled = running || fatal;
      $('sync-class').disabled = running || fatal || !reference;
    }

    // Saves a blob of this page under name, as a download.
    function save(blob, name) {
      const url = URL.createObjectURL(blob);
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }

    function saveRow(row) {
      for (const output of row.outputs) save(new Blob([output.bytes]), outputName(output.path));
    }

    // ---- The worker. ----

    function send(request, transfer) {
      pending += 1;
      worker.postMessage(request, transfer || []);
      renderControls();
    }

    // A worker of the page's own script, from a blob of its text: a page
    // opened from disk may start no worker from a file. Its memory goes
    // with it, so a new one is started after a large file, and a stopped
    // run ends the old one.
    function startWorker() {
      if (worker) worker.terminate();
      // A film's speech asked of the old worker is not coming.
      for (const id of [...speechWaiting.keys()]) speechDone(id, { error: { kind: 'broken', text: 'stopped' } });
      const source = new Blob([`(${carvelinScript})();`], { type: 'text/javascript' });
      const url = URL.createObjectURL(source);
      worker = new Worker(url);
      URL.revokeObjectURL(url);
      worker.onmessage = onReply;
      worker.onerror = (event) => {
        event.preventDefault();
        running = false;
        pending = 0;
        showFatal(text.failedCore(event.message || 'worker'));
      };
      pending = 0;
      checkingRun = false;
      send({ type: 'start', wasm: self.carvelinWasm });
      if (rows.length > 0) {
        send({ type: 'add', entries: rows.map((row) => ({ path: row.path, file: row.file })), again: true });
      }
    }

    // The outputs of a row under the names they take in the zip: a name
    // met before in this run (another file of that path, or one that
    // differs in case only) is numbered as two classes of one SAMI file are.
    function takeOutputs(outputs) {
      return outputs.map((output) => {
        let path = output.path;
        for (let n = 2; zipNames.has(path.toLowerCase()); ++n) path = numbered(output.path, n);
        zipNames.add(path.toLowerCase());
        return { path, bytes: output.bytes };
      });
    }

    let incoming = []; // entries sent to the worker, in the order sent

    // The speech in a film's sound track, found by the worker: a promise of
    // { spans: [[startMs, endMs]...], trackMs }, or of { error, text } where
    // text says in the page's language why there is none (no decoder in this
    // browser, a codec it lacks, no sound track). Syncing to a video takes
    // its reference from here.
    const speechWaiting = new Map();
    let speechAsked = 0;
    function speechDone(id, result) {
      const resolve = speechWaiting.get(id);
      if (!resolve) return;
      speechWaiting.delete(id);
      if (result.error) result.text = carvelinSpeechErrorText(result.error, language);
      resolve(result);
    }
    self.carvelinFilmSpeech = (file, track) => new Promise((resolve) => {
      // A browser without WebCodecs sound has it in neither the page nor
      // its worker: said at once.
      if (typeof AudioDecoder !== 'function') {
        const error = { kind: 'no-decoder' };
        resolve({ error, text: carvelinSpeechErrorText(error, language) });
        return;
      }
      speechAsked += 1;
      speechWaiting.set(speechAsked, resolve);
      send({ type: 'speech', id: speechAsked, file, track: track == null ? null : track });
    });

    function onReply(event) {
      // A stopped worker's last words are not heard.
      if (event.target !== worker) return;
      const reply = event.data;
      if (reply.type === 'checked') {
        showProblems(reply.problems);
        if (reply.convert) {
          const now = optionText(readOptions());
          // Changed while they were checked: checked again.
          if (reply.text !== now) {
            worker.postMessage({ type: 'check', options: { text: now }, convert: true });
            return;
          }
          checkingRun = false;
          if (reply.problems.length === 0) startRun();
          else message(text.optionsRefused, 'refused');
          renderControls();
        }
        return;
      }
      if (reply.type !== 'rows') pending = Math.max(0, pending - 1);
      switch (reply.type) {
        case 'added': {
          if (reply.again) break;
          const batch = incoming.shift();
          if (!batch) break;
          batch.forEach((entry, index) => {
            if (reply.accepted[index] !== true) {
              keys.delete(entry.key);
              if (reply.accepted[index] === 'memory') message(text.noMemory(entry.path), 'refused');
              else if (!entry.inFolder) message(text.refused(entry.path), 'refused');
              return;
            }
            const slash = entry.path.lastIndexOf('/');
            rows.push({ path: entry.path, name: entry.path.slice(slash + 1), folder: entry.path.slice(0, slash + 1),
              file: entry.file, key: entry.key, status: '', reason: '', synced: '', outputs: [], selected: false,
              tr: null, height: 0, look: null });
          });
          renderList();
          return;
        }
        case 'rows': {
          for (const done of reply.rows) {
            const row = rows[done.row];
            row.status = done.status;
            row.reason = language === 'ko' ? done.korean : done.english;
            row.synced = done.synced;
            row.outputs = takeOutputs(done.outputs);
            outputCount += row.outputs.length;
            if (row.outputs.length) unsaved = true;
          }
          done = reply.rows[reply.rows.length - 1].row + 1;
          redraw();
          return;
        }
        case 'done': {
          running = false;
          done = rows.length;
          if (rows.length > 0) message(text.done(rows.filter((row) => failedStatuses.has(row.status)).length));
          // The memory a failed file took is given back with its worker, as
          // is memory that stays above 1 GiB after the run.
          if (reply.memory > 1024 * 1024 * 1024
              || (reply.memory > 256 * 1024 * 1024 && rows.some((row) => failedStatuses.has(row.status)))) {
            startWorker();
          }
          break;
        }
        case 'refused':
          running = false;
          referenceProblems = reply.problems.filter((problem) => problem.key === 'sync-to');
          showProblems(reply.problems.filter((problem) => problem.key !== 'sync-to'));
          message(text.optionsRefused, 'refused');
          break;
        case 'zip':
          unsaved = false;
          save(reply.blob, 'carvelin-outputs.zip');
          break;
        case 'speech':
          speechDone(reply.id, reply.result);
          break;
        case 'fatal':
          showFatal(text.failedCore(reply.text));
          return;
        case 'error':
          if (reply.request === 'speech') {
            speechDone(reply.id, { error: { kind: 'broken', text: reply.text } });
            break;
          }
          if (reply.request === 'convert') running = false;
          message(reply.request === 'zip' ? text.failedZip(reply.text) : text.failedCore(reply.text), 'refused');
          break;
      }
      frameNow();
    }

    // ---- Files coming in. ----

    // A file is told apart by its path within what was picked or dropped;
    // a picked file has no folder, so two of one name are told apart by
    // size and time as well.
    function keyOf(entry) {
      return entry.path.includes('/') ? entry.path
        : `${entry.path}\u0000${entry.file.size}\u0000${entry.file.lastModified}`;
    }

    function addEntries(entries) {
      if (entries.length === 0 || running || fatal) return;
      entries.sort((a, b) => compareWalkOrder(a.path, b.path));
      const batch = [];
      for (const entry of entries) {
        entry.key = keyOf(entry);
        if (keys.has(entry.key)) continue;
        if (entry.file.size > maxFileBytes) {
          message(text.tooLarge(entry.path), 'refused');
          continue;
        }
        keys.add(entry.key);
        batch.push(entry);
      }
      if (batch.length === 0) return;
      incoming.push(batch);
      send({ type: 'add', entries: batch.map((entry) => ({ path: entry.path, file: entry.file })) });
    }

    function fromInput(input) {
      const entries = Array.from(input.files, (file) => ({
        path: file.webkitRelativePath || file.name,
        file,
        inFolder: Boolean(file.webkitRelativePath),
      }));
      input.value = '';
      addEntries(entries);
    }

    // A dropped folder is walked for its files, each under its path inside
    // the drop (Folder/sub/movie.smi).
    function readFolder(entry) {
      return new Promise((resolve, reject) => {
        const reader = entry.createReader();
        const all = [];
        const next = () => reader.readEntries((batch) => {
          if (batch.length === 0) resolve(all);
          else { all.push(...batch); next(); }
        }, reject);
        next();
      });
    }

    async function walk(entry, prefix, inFolder, out) {
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        out.push({ path: prefix + entry.name, file, inFolder });
      } else if (entry.isDirectory) {
        for (const child of await readFolder(entry)) await walk(child, `${prefix}${entry.name}/`, true, out);
      }
    }

    async function dropped(dataTransfer) {
      // Entries must be taken while the drop event lasts.
      const items = Array.from(dataTransfer.items || []).filter((item) => item.kind === 'file');
      const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
      const plain = Array.from(dataTransfer.files || []);
      const out = [];
      if (entries.length > 0 && entries.every(Boolean)) {
        for (const entry of entries) await walk(entry, '', false, out);
      } else {
        for (const file of plain) out.push({ path: file.webkitRelativePath || file.name, file, inFolder: false });
      }
      return out;
    }

    const carriesFiles = (event) => Boolean(event.dataTransfer)
      && Array.from(event.dataTransfer.types || []).includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = running ? 'none' : 'copy';
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', (event) => {
      document.body.classList.remove('dragging');
      if (!event.dataTransfer) return;
      event.preventDefault();
      if (running) return;
      dropped(event.dataTransfer).then(addEntries, (error) => message(text.failedCore(String(error)), 'refused'));
    });

    $('files').addEventListener('change', () => fromInput($('files')));
    $('folder').addEventListener('change', () => fromInput($('folder')));

    // ---- Selection, by mouse and keyboard, as in the window. ----

    function select(index, { toggle = false, range = false, keepFocus = false } = {}) {
      if (rows.length === 0) return;
      index = Math.max(0, Math.min(rows.length - 1, index));
      if (range) {
        const [from, to] = anchor <= index ? [anchor, index] : [index, anchor];
        rows.forEach((row, i) => { row.selected = (toggle && row.selected) || (i >= from && i <= to); });
      } else if (toggle) {
        if (!keepFocus) rows[index].selected = !rows[index].selected;
        anchor = index;
      } else {
        rows.forEach((row, i) => { row.selected = i === index; });
        anchor = index;
      }
      focus = index;
      // Twice: placing the rows measures those that were only estimated
      // (after the page's width changed, say), which may move the row.
      for (let pass = 0; pass < 2; ++pass) {
        rowView.reveal(rows, focus, false);
        renderList();
      }
      if (document.activeElement !== rows[focus].tr) rows[focus].tr.focus({ preventScroll: true });
    }

    body.addEventListener('click', (event) => {
      const tr = event.target.closest('tr');
      if (!tr || running) return;
      const index = Number(tr.dataset.row);
      const link = event.target.closest('a');
      if (link) {
        event.preventDefault();
        const output = rows[index].outputs[Array.prototype.indexOf.call(link.parentNode.children, link)];
        if (output) save(new Blob([output.bytes]), outputName(output.path));
        return;
      }
      select(index, { toggle: event.ctrlKey || event.metaKey, range: event.shiftKey });
    });

    body.addEventListener('keydown', (event) => {
      if (rows.length === 0 || running) return;
      const ctrl = event.ctrlKey || event.metaKey;
      const page = Math.max(1, Math.floor(frame.clientHeight / rowView.rowHeight(rows)) - 1);
      const moves = { ArrowDown: focus + 1, ArrowUp: focus - 1, Home: 0, End: rows.length - 1,
        PageDown: focus + page, PageUp: focus - page };
      if (event.key in moves) {
        select(moves[event.key], { toggle: ctrl, range: event.shiftKey, keepFocus: ctrl && !event.shiftKey });
      } else if (event.key === ' ') {
        select(focus, { toggle: ctrl });
      } else if (ctrl && (event.key === 'a' || event.key === 'A')) {
        rows.forEach((row) => { row.selected = true; });
        renderList();
      } else if (event.key === 'Delete') {
        deleteSelected();
      } else if (event.key === 'Enter') {
        saveRow(rows[focus]);
      } else {
        return;
      }
      event.preventDefault();
    });

    function deleteSelected() {
      if (running || pending > 0) return;
      const selected = rows.flatMap((row, index) => (row.selected ? [index] : []));
      if (selected.length === 0) return;
      const focused = body.contains(document.activeElement);
      for (const index of selected) {
        keys.delete(rows[index].key);
        outputCount -= rows[index].outputs.length;
      }
      rows = rows.filter((row) => !row.selected);
      done = Math.min(done, rows.length);
      focus = Math.max(0, Math.min(selected[0], rows.length - 1));
      send({ type: 'delete', rows: selected });
      renderList();
      if (focused && rows.length > 0) rows[focus].tr.focus({ preventScroll: true });
    }

    $('delete').addEventListener('click', deleteSelected);
    $('delete-all').addEventListener('click', () => {
      rows = [];
      keys.clear();
      outputCount = 0;
      done = 0;
      send({ type: 'delete-all' });
      renderList();
    });
    // The options are checked first: a run starts only with options the
    // core takes, and the rows keep their outputs until it does.
    let checkingRun = false;
    $('convert').addEventListener('click', () => {
      if (checkingRun) return;
      checkingRun = true;
      $('messages').replaceChildren();
      worker.postMessage({ type: 'check', options: { text: optionText(readOptions()) }, convert: true });
      renderControls();
    });

    function startRun() {
      const options = readOptions();
      referenceProblems = [];
      for (const row of rows) {
        if (row.outputs.length) row.outputs = [];
        row.status = '';
        row.reason = '';
        row.synced = '';
      }
      outputCount = 0;
      zipNames = new Set();
      running = true;
      done = 0;
      send({ type: 'convert', options: { text: optionText(options), reference: options.reference, language } });
      frameNow();
      // Stop takes the keyboard from Convert, which is disabled now.
      $('stop').focus();
    }
    // The file in progress is abandoned with its worker: nothing of it
    // reaches the list or the zip; the rows done keep their outputs.
    $('stop').addEventListener('click', () => {
      if (!running) return;
      running = false;
      if (done < rows.length) {
        rows[done].status = '';
        rows[done].reason = '';
        rows[done].synced = '';
      }
      message(text.stopped);
      startWorker();
      renderList();
      $('convert').focus();
    });
    $('download-all').addEventListener('click', () => {
      send({ type: 'zip', outputs: rows.flatMap((row) => row.outputs) });
    });

    // ---- The options. ----

    // The fields of the #options area that a run reads, each remembered in
    // this browser but the reference file, which a page cannot keep.
    const optionFields = ['language-names', 'merge', 'merge-names', 'plain', 'encoding', 'format', 'shift', 'fps',
      'sync-to', 'sync-class'];
    let reference = null; // the file to sync to

    function readOptions() {
      return {
        languageNames: $('language-names').checked,
        merge: $('merge').checked,
        mergeNames: $('merge-names').value.trim(),
        plain: $('plain').checked,
        encoding: $('encoding').value,
        format: $('format').value,
        shift: $('shift').value.trim(),
        fps: $('fps').value.trim(),
        reference,
        syncClass: $('sync-class').value.trim(),
      };
    }

    // The options as the core reads them: a line for each, named as
    // carvelin-cli's own (lang-names, merge=ko,en, shift=1.5), so that both
    // read them alike; the defaults go without a line, as they do on the
    // command line. An empty list of names merges every class.
    function optionText(options) {
      const lines = [];
      if (options.encoding !== 'utf8-bom') lines.push(`encoding=${options.encoding}`);
      if (options.format !== 'srt') lines.push(`format=${options.format}`);
      if (options.languageNames) lines.push('lang-names');
      if (options.merge) lines.push(options.mergeNames ? `merge=${options.mergeNames}` : 'merge');
      if (options.plain) lines.push('plain');
      if (options.shift) lines.push(`shift=${options.shift}`);
      if (options.fps) lines.push(`fps=${options.fps}`);
      if (options.reference) {
        lines.push(`sync-to=${options.reference.name}`);
        if (options.syncClass) lines.push(`sync-class=${options.syncClass}`);
      }
      return lines.join('\n');
    }

    // Each option's problem beside its field; an option the core names
    // that has no field of its own is said beside the format.
    const problemFields = { merge: 'merge-names', encoding: 'encoding', format: 'format', shift: 'shift',
      fps: 'fps', 'sync-to': 'sync-to', 'sync-class': 'sync-class' };
    // What a run found wrong with its reference (a film without sound, a
    // subtitle without cues) stays beside the field until the reference
    // changes or another run starts: a check of the options, which reads
    // no reference, keeps it.
    let referenceProblems = [];
    function showProblems(problems) {
      for (const id of Object.values(problemFields)) {
        $(`${id}-problem`).textContent = '';
        $(id).removeAttribute('aria-invalid');
      }
      for (const problem of [...problems, ...referenceProblems]) {
        const id = problemFields[problem.key] || 'format';
        const shown = $(`${id}-problem`);
        shown.textContent = [shown.textContent, text.invalid(problem.text)].filter(Boolean).join(' ');
        $(id).setAttribute('aria-invalid', 'true');
      }
    }

    // As the user types, the core says what it makes of the options.
    let checkTimer = 0;
    function optionsChanged() {
      clearTimeout(checkTimer);
      checkTimer = setTimeout(() => {
        if (worker && !fatal) worker.postMessage({ type: 'check', options: { text: optionText(readOptions()) } });
      }, 150);
      remember();
      renderControls();
    }

    const optionKey = 'carvelin.languageNames';
    const choicesKey = 'carvelin.options';
    const remembered = [['merge', 'checked'], ['merge-names', 'value'], ['plain', 'checked'],
      ['encoding', 'value'], ['format', 'value'], ['shift', 'value'], ['fps', 'value'], ['sync-class', 'value']];
    function remember() {
      try {
        localStorage.setItem(optionKey, $('language-names').checked ? '1' : '0');
        localStorage.setItem(choicesKey, JSON.stringify(Object.fromEntries(
          remembered.map(([id, property]) => [id, $(id)[property]]))));
      } catch (error) {
        // Storage refused (a private window, a page from disk): not remembered.
      }
    }
    try {
      $('language-names').checked = localStorage.getItem(optionKey) === '1';
      const saved = JSON.parse(localStorage.getItem(choicesKey) || '{}');
      for (const [id, property] of remembered) {
        if (typeof saved[id] !== typeof $(id)[property]) continue;
        // A value the list does not offer (from another version) is not taken.
        if ($(id).tagName === 'SELECT' && !Array.from($(id).options).some((o) => o.value === saved[id])) continue;
        $(id)[property] = saved[id];
      }
    } catch (error) {
      // As above, or what was kept is not ours: the defaults.
    }
    for (const id of optionFields) {
      if (id === 'sync-to') continue;
      $(id).addEventListener($(id).type === 'text' ? 'input' : 'change', optionsChanged);
    }

    function showReference() {
      $('sync-to-name').textContent = reference ? text.syncToName(reference.name) : '';
      $('sync-to-clear').hidden = !reference;
    }
    $('sync-to').addEventListener('change', () => {
      reference = $('sync-to').files[0] || null;
      referenceProblems = [];
      $('sync-to').value = '';
      showReference();
      optionsChanged();
    });
    $('sync-to-clear').addEventListener('click', () => {
      reference = null;
      referenceProblems = [];
      showReference();
      optionsChanged();
      $('sync-to').focus();
    });

    window.addEventListener('beforeunload', (event) => {
      if (!unsaved && !running) return;
      event.preventDefault();
      event.returnValue = '';
    });

    renderList();
    if (typeof WebAssembly !== 'object') {
      showFatal(text.noWasm);
      return;
    }
    if (typeof self.carvelinWasm !== 'string') {
      showFatal(text.missingCore);
      return;
    }
    startWorker();
    // What the core makes of the remembered options, said before the first run.
    optionsChanged();
    // Served from a host, the page installs as an app and keeps its files
    // for use offline. (A page from disk may read no manifest.)
    if (/^https?:$/.test(location.protocol)) {
      const manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.append(manifest);
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }

  if (typeof document !== 'undefined') runPage();
  else if (typeof FileReaderSync !== 'undefined') runWorker();
})();
