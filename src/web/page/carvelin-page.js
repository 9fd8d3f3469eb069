// The page's own code. The same script runs twice: in the page, where it
// shows the list and talks to its worker, and as that worker, which owns the
// core (the WebAssembly module) and the files the user gave. The page never
// touches the module; the worker never touches the page. Nothing is sent
// anywhere: files are read where they lie, outputs stay in this page's memory
// until they are saved.
'use strict';

(function () {
  // ---- The worker: the core, the given files, the zip. ----

  function runWorker() {
    const files = new Map(); // path as listed -> File
    let pendingOutputs = [];
    let core = null;

    const ready = CarvelinCore({
      inputSize(path) {
        const file = files.get(path);
        return file ? file.size : -1;
      },
      readInput(path, offset, length) {
        const file = files.get(path);
        if (!file) return null;
        return new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(offset, offset + length)));
      },
      takeOutput(path, bytes) {
        // Handed to the page without a copy; a blob is made only when it is
        // saved, as making one copies every byte again.
        pendingOutputs.push({ path, bytes });
      },
      rowDone(row, status, english, korean) {
        const outputs = pendingOutputs;
        pendingOutputs = [];
        self.postMessage({ type: 'row', row, status, english, korean, outputs },
          outputs.map((output) => output.bytes.buffer));
      },
      listRow(name, folder, status) {
        core.listed.push({ name, folder, status });
      },
    }).then((module) => {
      core = module;
      core.listed = [];
      return module;
    });

    function listRows() {
      core.listed = [];
      if (!core._carvelin_list()) throw new Error('out of memory');
      return core.listed;
    }

    // Each path through the core's acceptance and duplicate test, as a
    // dropped file is. A refused file that came inside a dropped folder is
    // not reported: a folder holds other files as a rule.
    function add(entries) {
      const refused = [];
      for (const entry of entries) {
        const found = core.withText(entry.path, (ptr, length) => core._carvelin_add(ptr, length));
        if (found === -1) files.set(entry.path, entry.file);
        else if (found === 99999 && !entry.inFolder) refused.push(entry.path);
        // The core ran out of memory looking the path up.
        else if (found === -2) throw new Error('out of memory');
      }
      return refused;
    }

    function remove(rows) {
      core.withInts(rows, (ptr, count) => core._carvelin_delete(ptr, count));
    }

    // One zip of every output, under its path; an output written again by a
    // later file replaces the earlier one, as on a disk.
    function makeZip(outputs) {
      const latest = new Map();
      for (const output of outputs) {
        latest.delete(output.path);
        latest.set(output.path, output.bytes);
      }
      const chunks = [];
      let failure = null;
      const zip = new fflate.Zip((error, chunk) => {
        if (error) failure = error;
        else chunks.push(chunk);
      });
      for (const [path, bytes] of latest) {
        const entry = new fflate.ZipDeflate(path, { level: 6 });
        zip.add(entry);
        entry.push(bytes, true);
        if (failure) throw failure;
      }
      zip.end();
      if (failure) throw failure;
      return new Blob(chunks, { type: 'application/zip' });
    }

    self.onmessage = async (event) => {
      const message = event.data;
      try {
        await ready;
        switch (message.type) {
          case 'add': {
            const refused = add(message.entries);
            self.postMessage({ type: 'list', rows: listRows(), refused });
            break;
          }
          case 'delete':
            remove(message.rows);
            self.postMessage({ type: 'list', rows: listRows(), refused: [] });
            break;
          case 'delete-all':
            core._carvelin_delete_all();
            files.clear();
            self.postMessage({ type: 'list', rows: listRows(), refused: [] });
            break;
          case 'convert':
            pendingOutputs = [];
            core._carvelin_convert(message.languageNames ? 1 : 0);
            self.postMessage({ type: 'done' });
            break;
          case 'zip':
            self.postMessage({ type: 'zip', blob: makeZip(message.outputs) });
            break;
        }
      } catch (error) {
        self.postMessage({ type: 'error', request: message.type, text: String(error && error.message || error) });
      }
    };
  }

  // ---- The page. ----

  const texts = {
    ko: {
      name: '파일명', folder: '경로', status: '진행', outputs: '출력',
      empty: '.smi, .srt 파일이나 폴더를 여기에 끌어다 놓으세요.',
      pickFiles: '파일 선택…', pickFolder: '폴더 선택…',
      languageNames: 'SAMI 출력 이름을 언어 코드로 (영화.ko.srt)',
      delete: '삭제', deleteAll: '전체 삭제', convert: '변환', downloadAll: '모두 받기',
      privacy: '변환은 이 브라우저 안에서 이루어집니다. 파일은 이 컴퓨터 밖으로 보내지지 않습니다.',
      refused: (path) => `${path}: 자막 파일이 아닙니다 (.srt 또는 .smi)`,
      busy: '변환 중…',
      done: '작업 완료',
      progress: (done, total) => `${done} / ${total}`,
      failedCore: (text) => `변환기를 쓸 수 없습니다: ${text}`,
      failedZip: (text) => `zip 파일을 만들 수 없습니다: ${text}`,
      statuses: {},
    },
    en: {
      name: 'File name', folder: 'Folder', status: 'Progress', outputs: 'Outputs',
      empty: 'Drop .smi and .srt files or folders here.',
      pickFiles: 'Choose files…', pickFolder: 'Choose a folder…',
      languageNames: 'Name SAMI outputs by language (Movie.ko.srt)',
      delete: 'Delete', deleteAll: 'Delete all', convert: 'Convert', downloadAll: 'Download all',
      privacy: 'Files are converted inside this browser. No file leaves this computer.',
      refused: (path) => `${path}: not a subtitle file (.srt or .smi)`,
      busy: 'Converting…',
      done: 'Work finished',
      progress: (done, total) => `${done} / ${total}`,
      failedCore: (text) => `The converter cannot run: ${text}`,
      failedZip: (text) => `Cannot make the zip file: ${text}`,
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

  function runPage() {
    const language = pageLanguage();
    const text = texts[language];
    const $ = (id) => document.getElementById(id);
    const worker = new Worker(document.currentScript ? document.currentScript.src : 'carvelin.js');

    // Each row as the worker's list has it, with what the page knows more.
    let rows = [];
    let running = false;
    let done = 0;
    let pending = 0; // requests the worker has not answered yet

    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-text]')) {
      element.textContent = text[element.dataset.text];
    }

    function message(line, kind) {
      const item = document.createElement('li');
      item.textContent = line;
      if (kind) item.className = kind;
      $('messages').append(item);
    }

    function outputName(path) {
      return path.slice(path.lastIndexOf('/') + 1);
    }

    function allOutputs() {
      return rows.flatMap((row) => row.outputs);
    }

    function makeRow(row, index) {
      const tr = document.createElement('tr');
      tr.dataset.row = String(index);
      if (row.selected) tr.classList.add('selected');
      if (running && index === done) tr.classList.add('busy');
      if (failedStatuses.has(row.status)) tr.classList.add('failed');
      if (row.status) tr.dataset.status = row.status;

      const name = document.createElement('td');
      name.className = 'name';
      name.textContent = row.name;
      const folder = document.createElement('td');
      folder.className = 'folder';
      folder.textContent = row.folder;
      const status = document.createElement('td');
      status.className = 'status';
      status.textContent = row.status ? text.statuses[row.status] || row.status
        : running && index === done ? text.busy : '';
      if (row.reason) {
        const reason = document.createElement('span');
        reason.className = 'reason';
        reason.textContent = row.reason;
        status.append(reason);
      }
      const outputs = document.createElement('td');
      outputs.className = 'outputs';
      for (const output of row.outputs) {
        const link = document.createElement('a');
        link.href = '#';
        link.download = outputName(output.path);
        link.addEventListener('click', (event) => {
          event.preventDefault();
          save(new Blob([output.bytes]), outputName(output.path));
        });
        link.textContent = outputName(output.path);
        link.title = output.path;
        outputs.append(link);
      }
      tr.append(name, folder, status, outputs);
      return tr;
    }

    // Only the rows named are drawn again, so that a run over thousands of
    // files does not redraw the whole list for every file.
    function renderRows(indexes) {
      const body = $('rows');
      for (const index of indexes) {
        if (index < rows.length && body.children[index]) {
          const tr = makeRow(rows[index], index);
          body.children[index].replaceWith(tr);
          // The row in progress stays in sight in a long list.
          if (tr.classList.contains('busy')) tr.scrollIntoView({ block: 'nearest' });
        }
      }
    }

    function renderControls() {
      $('list-frame').classList.toggle('has-rows', rows.length > 0);
      const idle = !running && pending === 0;
      $('progress').max = Math.max(1, rows.length);
      $('progress').value = Math.min(done, rows.length);
      $('progress-text').textContent = rows.length ? text.progress(Math.min(done, rows.length), rows.length) : '';
      $('convert').disabled = !idle;
      $('delete').disabled = !idle || !rows.some((row) => row.selected);
      $('delete-all').disabled = !idle || rows.length === 0;
      $('download-all').disabled = !idle || allOutputs().length === 0;
      $('files').disabled = running;
      $('folder').disabled = running;
      $('language-names').disabled = running;
    }

    function render() {
      $('rows').replaceChildren(...rows.map(makeRow));
      renderControls();
    }

    function forgetOutputs(row) {
      row.outputs = [];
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

    function send(request) {
      pending += 1;
      worker.postMessage(request);
      render();
    }

    // Rows from the worker's list; rows that stayed keep what the page knows.
    function takeList(listed, kept) {
      rows = listed.map((row, index) => {
        const old = kept[index];
        if (old && old.name === row.name && old.folder === row.folder) return old;
        if (old) forgetOutputs(old);
        return { name: row.name, folder: row.folder, status: row.status, reason: '', outputs: [], selected: false };
      });
    }

    worker.onmessage = (event) => {
      const reply = event.data;
      if (reply.type !== 'row') pending = Math.max(0, pending - 1);
      switch (reply.type) {
        case 'list':
          takeList(reply.rows, rows);
          for (const path of reply.refused) message(text.refused(path), 'refused');
          break;
        case 'row': {
          const row = rows[reply.row];
          row.status = reply.status;
          row.reason = language === 'ko' ? reply.korean : reply.english;
          row.outputs = reply.outputs;
          done = reply.row + 1;
          renderRows([reply.row, done]);
          renderControls();
          return;
        }
        case 'done':
          running = false;
          done = rows.length;
          message(text.done);
          break;
        case 'zip':
          save(reply.blob, 'carvelin-outputs.zip');
          break;
        case 'error':
          if (reply.request === 'convert') running = false;
          message(reply.request === 'zip' ? text.failedZip(reply.text) : text.failedCore(reply.text), 'refused');
          break;
      }
      render();
    };
    worker.onerror = (event) => {
      running = false;
      pending = 0;
      message(text.failedCore(event.message || 'worker'), 'refused');
      render();
    };

    function addEntries(entries) {
      if (entries.length === 0 || running) return;
      send({ type: 'add', entries });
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
    // the drop (Folder/sub/movie.smi), a folder's entries in name order.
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
        const children = await readFolder(entry);
        children.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
        for (const child of children) await walk(child, `${prefix}${entry.name}/`, true, out);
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

    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = running ? 'none' : 'copy';
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      if (running) return;
      dropped(event.dataTransfer).then(addEntries, (error) => message(text.failedCore(String(error)), 'refused'));
    });

    $('files').addEventListener('change', () => fromInput($('files')));
    $('folder').addEventListener('change', () => fromInput($('folder')));

    $('rows').addEventListener('click', (event) => {
      const tr = event.target.closest('tr');
      if (!tr || event.target.closest('a') || running) return;
      const index = Number(tr.dataset.row);
      const changed = [index];
      if (!(event.ctrlKey || event.metaKey || event.shiftKey)) {
        rows.forEach((row, i) => {
          if (i !== index && row.selected) {
            row.selected = false;
            changed.push(i);
          }
        });
      }
      rows[index].selected = !rows[index].selected;
      renderRows(changed);
      renderControls();
    });

    $('delete').addEventListener('click', () => {
      const selected = rows.flatMap((row, index) => (row.selected ? [index] : []));
      if (selected.length === 0) return;
      // The page's rows go as the worker's do, so the list that comes back
      // matches the rows that stayed.
      for (const index of selected) forgetOutputs(rows[index]);
      rows = rows.filter((row) => !row.selected);
      done = Math.min(done, rows.length);
      send({ type: 'delete', rows: selected });
    });
    $('delete-all').addEventListener('click', () => {
      rows.forEach(forgetOutputs);
      rows = [];
      done = 0;
      send({ type: 'delete-all' });
    });
    $('convert').addEventListener('click', () => {
      for (const row of rows) {
        forgetOutputs(row);
        row.status = '';
        row.reason = '';
      }
      running = true;
      done = 0;
      $('messages').replaceChildren();
      send({ type: 'convert', languageNames: $('language-names').checked });
    });
    $('download-all').addEventListener('click', () => {
      send({ type: 'zip', outputs: allOutputs() });
    });

    render();
  }

  if (typeof document !== 'undefined') runPage();
  else if (typeof FileReaderSync !== 'undefined') runWorker();
})();
