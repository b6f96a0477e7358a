// The page: the main window's controls and the conversion run as the desktop windows drive it,
// over the core in a pool of workers (pool.js). Drawings come from the file picker (追加), a whole
// folder (フォルダ追加), the file manager (launch.js) or are dropped on the page, files or
// folders; they go into one zip to download (with the run's report), or, where the
// browser lets a page write into a folder the user picks, back into their own folder with a copy
// of each original beside it ("._JWW").
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const zipName = '変換済み図面.zip';
  const reportName = 'quorrin-report.json';
  const canWriteFolders = typeof window.showDirectoryPicker === 'function';

  const state = {
    entries: [],          // {file, path, dir, size, time}: the list; dir is the folder's handle where it is known
    converting: false,
    abortRequested: false,
    outcomes: null,       // outcome numbers of the core, by name
    texts: null,          // the window's texts from the core
    zipUrl: null,
    later: [],            // drawings opened with the page during a run, listed after it
  };

  // The workers that convert, the first started as the page began (start.js).
  const pool = new CorePool(quorrinWorker, quorrinStartWorker, quorrinMemory);
  sendCoreToWorker();
  pool.ready.then((m) => {
    state.outcomes = m.outcomes;
    state.texts = m.texts;
    $('convert').disabled = false;
  }, (e) => setStatus('エラー: ' + e.message));
  // How many drawings it converts at once, once every worker has started.
  pool.allReady.then((n) => {
    const cores = document.createElement('span');
    cores.id = 'cores';
    cores.textContent = `コア ${n} 個で変換`;
    $('version').append(cores);
  });

  function setStatus(text) { $('status').textContent = text; }

  // During a run the progress list and the status line change at most once a frame: a drawing
  // converts in a few milliseconds, quicker than the page lays itself out again.
  const shown = { lines: [], status: null, frame: 0 };
  function showSoon(line, status) {
    if (line) shown.lines.push(line);
    if (status !== undefined) shown.status = status;
    if (!shown.frame) shown.frame = requestAnimationFrame(showNow);
  }
  function showNow() {
    cancelAnimationFrame(shown.frame);
    shown.frame = 0;
    if (shown.lines.length > 0) {
      $('progress-list').append(...shown.lines);
      shown.lines[shown.lines.length - 1].scrollIntoView({ block: 'nearest' });
      shown.lines = [];
    }
    if (shown.status !== null) setStatus(shown.status);
    shown.status = null;
  }
  const isJww = (name) => /\.jww$/i.test(name);

  // The list.
  function showList() {
    const list = $('list');
    list.replaceChildren(...state.entries.map((e) => new Option(e.path)));
  }
  function add(entries) {
    if (state.converting) return;
    // A file's size and time, asked of the browser once (each a question to the browser's own
    // process), as the file is listed rather than when the run begins.
    for (const e of entries) {
      e.size = e.file.size;
      e.time = e.file.lastModified;
    }
    state.entries.push(...entries);
    showList();
  }

  $('files').addEventListener('change', (event) => {
    add([...event.target.files].map((file) => ({ file, path: file.name, dir: null })));
    event.target.value = '';
  });
  // A whole folder: where the page may write into folders, through the folder picker (the run can
  // then put the drawings back into it); elsewhere through the file input for folders, which lists
  // every file inside it with its path in the folder.
  $('add-folder').addEventListener('click', async () => {
    if (state.converting) return;
    if (!canWriteFolders) return $('folder-files').click();
    let folder;
    try {
      folder = await window.showDirectoryPicker({ id: 'quorrin-sources', mode: 'read' });
    } catch (e) {
      return;  // not chosen
    }
    const found = [];
    for await (const e of walkHandle(folder, folder.name, null)) found.push(e);
    add(found);
  });
  $('folder-files').addEventListener('change', (event) => {
    add([...event.target.files].filter((file) => isJww(file.name)).map((file) => ({ file, path: file.webkitRelativePath || file.name, dir: null })));
    event.target.value = '';
  });
  // Drawings opened with the installed page from the file manager.
  takeLaunchedDrawings((entries) => (state.converting ? state.later.push(...entries) : add(entries)));
  $('add').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); $('files').click(); }
  });
  $('remove').addEventListener('click', () => {
    if (state.converting) return;
    const options = [...$('list').options];
    for (let i = options.length - 1; i >= 0; i--) if (options[i].selected) state.entries.splice(i, 1);
    showList();
  });
  $('clear').addEventListener('click', () => {
    if (state.converting) return;
    state.entries = [];
    showList();
  });

  // Drops: files named ".jww" and, from dropped folders, every ".jww" inside them.
  async function* walkHandle(handle, path, dir) {
    if (handle.kind === 'file') {
      if (isJww(handle.name)) yield { file: await handle.getFile(), path, dir };
      return;
    }
    for await (const child of handle.values()) yield* walkHandle(child, path + '/' + child.name, handle);
  }
  async function* walkEntry(entry, path) {
    if (entry.isFile) {
      if (isJww(entry.name)) yield { file: await new Promise((ok, fail) => entry.file(ok, fail)), path, dir: null };
      return;
    }
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
      if (batch.length === 0) break;
      for (const child of batch) yield* walkEntry(child, path + '/' + child.name);
    }
  }
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const items = [...event.dataTransfer.items].filter((i) => i.kind === 'file');
    // Every item is taken before the first wait: the drop's data is gone afterwards.
    const sources = items.map((i) => ({
      handle: canWriteFolders && i.getAsFileSystemHandle ? i.getAsFileSystemHandle() : null,
      entry: i.webkitGetAsEntry ? i.webkitGetAsEntry() : null,
      file: i.getAsFile(),
    }));
    const found = [];
    for (const s of sources) {
      const h = s.handle && (await s.handle.catch(() => null));
      if (h) {
        for await (const e of walkHandle(h, h.name, null)) found.push(e);
      } else if (s.entry) {
        for await (const e of walkEntry(s.entry, s.entry.name)) found.push(e);
      } else if (s.file && isJww(s.file.name)) {
        found.push({ file: s.file, path: s.file.name, dir: null });
      }
    }
    add(found);
  });

  // The preview of the selected drawing (or the first).
  async function showPreview() {
    const list = $('list');
    const i = list.selectedIndex >= 0 ? list.selectedIndex : 0;
    const e = state.entries[i];
    if (!e) return setStatus(state.texts.emptyList);
    const got = await (await pool.any()).call('preview', { file: e.file });
    if (!got.preview.byteLength) return setStatus(e.path + ': ' + got.problem);
    const p = readPreview(got.preview);
    $('preview').hidden = false;
    $('preview-title').textContent = 'プレビュー ' + e.path;
    paintPreview($('before'), p.before);
    paintPreview($('after'), p.after);
  }
  $('show-preview').addEventListener('click', showPreview);
  $('list').addEventListener('dblclick', showPreview);

  // Esc stops the run after the drawing under way.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.converting && !state.abortRequested) {
      state.abortRequested = true;
      pool.stop();
    }
  });

  if (canWriteFolders) $('source-folder-choice').hidden = false;
  // The version this page is, and whether it is kept for use with no network.
  keepForOffline($('version'));

  $('convert').addEventListener('click', () => {
    if (state.converting || !state.texts) return;
    if (state.entries.length === 0) {
      setStatus(state.texts.emptyList);
      $('add').focus();
      return;
    }
    if (!window.confirm(state.texts.confirm)) return;
    run().catch((e) => {
      setStatus('エラー: ' + e.message);
      finish();
    });
  });

  function setBusy(busy) {
    state.converting = busy;
    for (const id of ['convert', 'remove', 'clear', 'files', 'add-folder', 'folder-files']) $(id).disabled = busy;
    $('add').setAttribute('aria-disabled', String(busy));
  }
  function finish() {
    setBusy(false);
    if (state.later.length > 0) add(state.later.splice(0));
  }

  function progressLine(path) {
    const li = document.createElement('li');
    li.textContent = path;
    return li;
  }
  // Under a drawing: why it failed, or the note of a drawing converted with part figures left.
  function showOutcome(li, entry) {
    const text = entry.failed ? entry.reasonJa || entry.reason : entry.noteJa;
    if (!text) return;
    li.classList.add(entry.failed ? 'failed' : 'noted');
    const reason = document.createElement('span');
    reason.className = 'reason';
    reason.textContent = text;
    li.append(reason);
  }

  // A name in the zip that no earlier drawing of the run has taken, in any letter case (a zip is
  // unpacked on systems that ignore case): "a.jww", then "a (2).jww".
  function zipEntryName(name, taken) {
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name, ext = dot > 0 ? name.slice(dot) : '';
    let candidate = name;
    for (let k = 2; taken.has(candidate.toLowerCase()); k++) candidate = `${stem} (${k})${ext}`;
    taken.add(candidate.toLowerCase());
    return candidate;
  }

  // The same file listed twice: same place where it is known, else the same name, size and time.
  const identity = (e) => [e.path, e.size, e.time].join('\u0000');

  async function run() {
    setBusy(true);
    state.abortRequested = false;
    const toFolder = canWriteFolders && document.querySelector('input[name=destination]:checked').value === 'folder';
    const list = state.entries.slice();
    const count = list.length;
    $('progress').hidden = false;
    $('progress-list').replaceChildren();
    $('download').hidden = true;

    let chosenFolder = null;
    if (toFolder) {
      // Folders dropped on the page were given for reading; writing is asked for now, while the
      // click on 変換 still counts as the user's.
      for (const dir of new Set(list.map((e) => e.dir).filter(Boolean))) await dir.requestPermission({ mode: 'readwrite' }).catch(() => {});
    }
    if (toFolder && list.some((e) => isJww(e.path) && !e.dir)) {
      try {
        chosenFolder = await window.showDirectoryPicker({ id: 'quorrin-sources', mode: 'readwrite' });
      } catch (e) {
        setStatus('元ファイルのフォルダが選ばれませんでした');
        return finish();
      }
    }
    const writer = toFolder ? new FolderWriter(chosenFolder, count) : null;
    // What becomes of each entry is known before the run: a name that is not ".jww" is noted as
    // such, a file listed again is the earlier entry's duplicate, and each drawing has its name in
    // the zip. The pool converts the drawings, several at once, and stops when asked.
    const zipNames = new Set();
    const seen = new Set();
    const items = list.map((e, index) => {
      const item = { index, file: e.file, size: e.size, source: e.path, target: '', n: index + 1, count, action: 'convert' };
      if (!isJww(e.path)) item.action = 'notJww';
      else if (seen.has(identity(e))) item.action = 'duplicate';
      else {
        seen.add(identity(e));
        item.target = toFolder ? e.path : zipEntryName(e.file.name, zipNames);
      }
      return item;
    });
    // The outputs for the zip wait as bytes, and go into Blobs once more than 64 MiB of them wait:
    // the browser holds those (on disk where they are large), so that a run's outputs need not fit
    // in the page's memory together. (Each Blob is a question to the browser's own process: small
    // runs ask none until the zip is made.)
    const zip = [];
    let waiting = 0;
    const keep = (file) => {
      zip.push(file);
      waiting += file.data.length;
      if (waiting <= 64 * 2 ** 20) return;
      for (const f of zip) if (!(f.data instanceof Blob)) f.data = new Blob([f.data]);
      waiting = 0;
    };
    const lines = new Map();
    // The progress list in the list's order: a drawing's line when it is reached, with the lines
    // of the files listed twice before it.
    let linesUpTo = 0;
    const showLinesUpTo = (end) => {
      for (; linesUpTo < end; linesUpTo++) if (items[linesUpTo].action === 'duplicate') showSoon(progressLine(list[linesUpTo].path));
    };
    const reached = (index, status) => {
      showLinesUpTo(index);
      const li = progressLine(list[index].path);
      lines.set(index, li);
      linesUpTo = index + 1;
      showSoon(li, status);
    };
    // A drawing finished, in the list's order: into the zip, or into its folder.
    const news = new Map();
    const converted = async (m, worker) => {
      const e = list[m.index];
      if (m.crashed) {
        showOutcome(lines.get(m.index), { failed: true, reason: m.crashed, reasonJa: '変換中に変換部が止まりました' });
        return;
      }
      let entry = m.entry;
      if (m.output) {
        const output = new Uint8Array(m.output);
        if (toFolder) {
          showNow();
          try {
            entry = await writer.put(e, output, m.index + 1, worker);
            m = { ...m, ...(await worker.call('last')) };
          } finally {
            worker.tell('written');
          }
        } else {
          keep({ name: items[m.index].target, data: output, crc: m.crc });
        }
      }
      news.set(m.index, m);
      showOutcome(lines.get(m.index), entry);
    };
    const drawings = items.filter((item) => item.action === 'convert').map(({ action, ...item }) => item);
    const result = await pool.convert(drawings, { reached, converted }, { wait: toFolder });
    // Stopped: Esc came before the last drawing was begun.
    const stopped = state.abortRequested && result.notReached.size > 0;
    if (!stopped) showLinesUpTo(count);
    showNow();

    // The run's report, from every entry in the list's order.
    const o = state.outcomes;
    const entries = items.map((item, index) => {
      const got = news.get(index);
      if (item.action === 'notJww') return { source: item.source, outcome: o.notJww };
      if (item.action === 'duplicate') {
        if (index >= linesUpTo) return { source: item.source, outcome: o.notReached };
        return { source: item.source, outcome: o.duplicate };
      }
      if (result.notReached.has(index) || !result.converted.has(index)) return { source: item.source, outcome: o.notReached };
      const m = result.converted.get(index);
      if (m.crashed) return { refused: { source: item.source, target: item.target, failure: 'unexpected', reason: 'the converter stopped: ' + m.crashed } };
      return { outcome: (got || m).outcome, record: (got || m).record };
    });
    const end = await (await pool.any()).call('report', {
      entries, stopped, jobs: result.jobs, sourceFolderMode: toFolder, destination: toFolder ? '' : zipName,
    });
    if (!toFolder && list.some((e) => isJww(e.path))) {
      const report = new TextEncoder().encode(end.report);
      zip.push({ name: reportName, data: report, crc: crc32(report) });
      download(makeZip(zip));
    }
    setStatus(end.status);
    finish();
  }

  function download(blob) {
    if (state.zipUrl) URL.revokeObjectURL(state.zipUrl);
    state.zipUrl = URL.createObjectURL(blob);
    const a = $('download');
    a.href = state.zipUrl;
    a.download = zipName;
    a.hidden = false;
    a.click();
  }

  // Puts converted drawings back into their folders. The core decides at each drawing's name
  // from what stands there (the file read, its output already, a backup beside it, a backup that
  // an earlier drawing of the run made or kept) and checks what was written; the page only reads,
  // copies and writes the files.
  class FolderWriter {
    constructor(chosen, count) {
      this.chosen = chosen;
      this.count = count;
      this.backups = [];  // {dir, key}: the backups made or kept in this run
    }

    async taken(dir, key) {
      for (const b of this.backups) if (b.key === key && (await b.dir.isSameEntry(dir))) return true;
      return false;
    }

    async put(e, output, n, core) {
      const dir = e.dir || this.chosen;
      const name = e.file.name;
      const backup = await core.call('backupOf', { name });
      const standing = await readIn(dir, name);
      const decided = await core.call('inPlace', {
        standing: standing.bytes && standing.bytes.buffer, standingFound: standing.found,
        backupThere: await exists(dir, backup.name), backupTaken: await this.taken(dir, backup.key),
      });
      if (decided.step === 0) return decided.entry;
      this.backups.push({ dir, key: backup.key });
      const done = (what, detail, written) => core.call('inPlaceDone', { what, detail, written }).then((m) => m.entry);
      if (decided.step === 1) {
        setStatus((await core.call('status', { kind: 1, n, count: this.count, name: e.path })).text);
        try {
          await writeWhole(await dir.getFileHandle(backup.name, { create: true }), standing.bytes);
        } catch (err) {
          await dir.removeEntry(backup.name).catch(() => {});
          return done(1, err.message);
        }
      }
      try {
        await writeWhole(standing.handle, output);
      } catch (err) {
        return done(2, err.message);
      }
      const written = await readIn(dir, name);
      return done(0, '', written.bytes ? written.bytes.buffer : new ArrayBuffer(0));
    }
  }

  async function exists(dir, name) {
    try {
      await dir.getFileHandle(name);
      return true;
    } catch {
      return false;
    }
  }

  // The browser writes beside the file and puts the whole in its place on close.
  async function writeWhole(handle, data) {
    const w = await handle.createWritable({ keepExistingData: false });
    try {
      await w.write(data);
      await w.close();
    } catch (err) {
      await w.abort().catch(() => {});
      throw err;
    }
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // 元に戻す: the selected drawings put back in their folder from the NAME._JWW beside each, where
  // the core finds the drawing still what its conversion wrote; the page only reads and writes
  // the files. The browser cannot set a file's last-write time: a drawing put back here carries
  // the time it was put back.
  if (canWriteFolders) $('restore').hidden = false;
  $('restore').addEventListener('click', () => {
    restoreSelected().catch((e) => {
      setStatus('エラー: ' + e.message);
      finish();
    });
  });

  async function restoreSelected() {
    if (state.converting || !state.texts) return;
    const options = [...$('list').options];
    const list = state.entries.filter((e, i) => options[i] && options[i].selected && isJww(e.path));
    if (list.length === 0) return setStatus(state.texts.nothingToRestore);
    if (!window.confirm(state.texts.confirmRestore)) return;
    setBusy(true);
    state.abortRequested = false;
    for (const dir of new Set(list.map((e) => e.dir).filter(Boolean))) await dir.requestPermission({ mode: 'readwrite' }).catch(() => {});
    let chosen = null;
    if (list.some((e) => !e.dir)) {
      try {
        chosen = await window.showDirectoryPicker({ id: 'quorrin-sources', mode: 'readwrite' });
      } catch (e) {
        setStatus('元ファイルのフォルダが選ばれませんでした');
        return finish();
      }
    }
    $('progress').hidden = false;
    $('progress-list').replaceChildren();
    // One worker's core decides on every drawing of it, one after another.
    const core = await pool.any();
    await core.call('restoreBegin');
    let stopped = false;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (state.abortRequested) stopped = true;
      if (stopped) continue;
      const li = progressLine(e.path);
      showSoon(li, (await core.call('status', { kind: 4, n: i + 1, count: list.length, name: e.path })).text);
      const dir = e.dir || chosen;
      const name = e.file.name, backupName = (await core.call('backupOf', { name })).name;
      const drawing = await readIn(dir, name), backup = await readIn(dir, backupName);
      const checked = await core.call('restoreCheck', {
        source: e.path, backupName, drawing: drawing.bytes && drawing.bytes.buffer, drawingFound: drawing.found,
        backup: backup.bytes && backup.bytes.buffer, backupFound: backup.found,
      });
      showOutcome(li, checked.putBack ? await putBack(core, dir, name, backupName, drawing, backup) : checked.entry);
    }
    showNow();
    setStatus((await core.call('restoreEnd', { stopped })).status);
    finish();
  }

  // What stands at `name` in the folder: found 1, a file with its bytes; 0, nothing; 2, something
  // that is no file (a folder).
  async function readIn(dir, name) {
    try {
      const handle = await dir.getFileHandle(name);
      return { found: 1, handle, bytes: new Uint8Array(await (await handle.getFile()).arrayBuffer()) };
    } catch (err) {
      return { found: err && err.name === 'TypeMismatchError' ? 2 : 0, handle: null, bytes: null };
    }
  }

  // The backup's bytes in the drawing's place, if both files are still those the core compared;
  // read back, then the backup removed. The core words what became of it.
  async function putBack(core, dir, name, backupName, drawing, backup) {
    const done = (what, detail) => core.call('restoreDone', { what, detail: detail || '' }).then((m) => m.entry);
    const nowDrawing = await readIn(dir, name), nowBackup = await readIn(dir, backupName);
    if (nowDrawing.found !== 1 || nowBackup.found !== 1 || !sameBytes(nowDrawing.bytes, drawing.bytes) || !sameBytes(nowBackup.bytes, backup.bytes))
      return done(1);
    try {
      await writeWhole(nowDrawing.handle, backup.bytes);
    } catch (err) {
      return done(2, err.message);
    }
    const written = await readIn(dir, name);
    if (written.found !== 1 || !sameBytes(written.bytes, backup.bytes)) return done(3);
    try {
      await dir.removeEntry(backupName);
    } catch (err) {
      return done(4, err.message);
    }
    return done(0);
  }
})();
