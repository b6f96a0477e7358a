// The page's worker: the core (QuorrinCore, the WebAssembly module) converts the drawings of a
// run one after another, reading the next while it converts one, without waiting for the page
// between them; each drawing's bytes live in the module's memory only while it is converted.
'use strict';

let core = null;
let outcomes = null;  // the core's outcome numbers, by name
// The run under way: a stop asked for by the page, and (when the outputs go back into their
// folders) the page's word that it has put the last output there.
const run = { stopRequested: false, written: null };

function withBytes(bytes, use) {
  const at = core._malloc(Math.max(1, bytes.length));
  core.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    core._free(at);
  }
}

// Bytes of the module's memory, copied out.
function copyOut(at, size) {
  return core.HEAPU8.slice(at, at + size);
}

// One turn of the event loop, so that a message the page has sent meanwhile (a stop) is taken
// before the next drawing: a message to itself queues behind those already sent.
function nextTurn() {
  return new Promise((resume) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resume();
    };
    channel.port2.postMessage(null);
  });
}

const status = (kind, n, count, name) => core.ccall('quorrin_status', 'string', ['number', 'number', 'number', 'string'], [kind, n, count, name]);
const lastEntry = () => JSON.parse(core.UTF8ToString(core._quorrin_last_entry_json()));
const note = (source, outcome, reason) => core.ccall('quorrin_note', null, ['string', 'number', 'string'], [source, outcome, reason || '']);

const handlers = {
  // The run over the page's list, in its order. Each item is {file, source, target, action}:
  // action 'convert', 'notJww' (a name that is not ".jww") or 'duplicate' (listed already). The
  // page hears of each drawing reached ('reached', with the status line when it is converted) and
  // of each converted ('converted', its output transferred); after a stop, the drawings left are
  // noted as not reached.
  async run(m) {
    const o = outcomes;
    const items = m.items;
    const count = items.length;
    run.stopRequested = false;
    core.ccall('quorrin_run_begin', null, ['number', 'string'], [m.sourceFolderMode ? 1 : 0, m.destination]);
    const nextToConvert = (i) => {
      for (let j = i + 1; j < count; j++) if (items[j].action === 'convert') return j;
      return -1;
    };
    let reading = null;  // {index, bytes}: the next drawing, read while one is converted
    let stopped = false;
    for (let i = 0; i < count; i++) {
      const item = items[i];
      await nextTurn();
      if (run.stopRequested) stopped = true;
      if (item.action === 'notJww') {
        note(item.source, o.notJww);
        continue;
      }
      if (stopped) {
        note(item.source, o.notReached);
        continue;
      }
      if (item.action === 'duplicate') {
        note(item.source, o.duplicate, 'the same file as an earlier entry, which converted it already');
        postMessage({ type: 'reached', index: i });
        continue;
      }
      postMessage({ type: 'reached', index: i, status: status(0, i + 1, count, item.source) });
      const bytes = new Uint8Array(await (reading && reading.index === i ? reading.bytes : item.file.arrayBuffer()));
      const following = nextToConvert(i);
      reading = following >= 0 && !run.stopRequested ? { index: following, bytes: items[following].file.arrayBuffer() } : null;
      withBytes(bytes, (at, size) =>
        core.ccall('quorrin_convert', 'number', ['number', 'number', 'string', 'string'], [at, size, item.source, item.target]));
      const size = core._quorrin_output_size();
      const output = size > 0 ? copyOut(core._quorrin_output_data(), size) : null;
      core._quorrin_output_release();
      const waitForPage = output && m.sourceFolderMode ? new Promise((done) => { run.written = done; }) : null;
      postMessage({ type: 'converted', index: i, entry: lastEntry(), output: output && output.buffer }, output ? [output.buffer] : []);
      if (waitForPage) await waitForPage;
    }
    const report = core.UTF8ToString(core._quorrin_run_end(stopped ? 1 : 0));
    return { report, status: status(stopped ? 3 : 2, 0, count, ''), failed: core._quorrin_run_failed() };
  },

  // Esc: the run stops after the drawing under way.
  stop() {
    run.stopRequested = true;
    return {};
  },

  // The page has put the last output into its folder (and amended its entry).
  written() {
    if (run.written) run.written();
    run.written = null;
    return {};
  },

  amend(m) {
    core.ccall('quorrin_amend_last', null, ['number', 'string', 'string', 'number'], [m.outcome, m.reason || '', m.backup || '', m.unchanged ? 1 : 0]);
    return { entry: lastEntry() };
  },

  status(m) {
    return { text: status(m.kind, m.n, m.count, m.name) };
  },

  // 元に戻す: the core decides for each drawing from its bytes and those of the NAME._JWW beside
  // it, as the page read them in their folder ({drawing, drawingFound, backup, backupFound}: found
  // 1 a file, 0 nothing, 2 something else); the page then puts the backup's bytes in the drawing's
  // place, and tells how it went.
  restoreBegin() {
    core.ccall('quorrin_run_begin', null, ['number', 'string'], [1, '']);
    return {};
  },

  restoreCheck(m) {
    const drawing = new Uint8Array(m.drawing || 0), backup = new Uint8Array(m.backup || 0);
    const putBack = withBytes(drawing, (d, dSize) => withBytes(backup, (b, bSize) =>
      core.ccall('quorrin_restore_check', 'number', ['number', 'number', 'number', 'number', 'number', 'number', 'string', 'string'],
        [d, dSize, m.drawingFound, b, bSize, m.backupFound, m.source, m.backupName])));
    return { putBack: putBack === 1, entry: lastEntry() };
  },

  restoreDone(m) {
    core.ccall('quorrin_restore_done', null, ['number', 'string'], [m.what, m.detail || '']);
    return { entry: lastEntry() };
  },

  restoreNotReached(m) {
    note(m.source, outcomes.notReached);
    return {};
  },

  restoreEnd(m) {
    return { status: m.stopped ? status(5, 0, 0, '') : core.UTF8ToString(core._quorrin_restore_end()) };
  },

  async preview(m) {
    const bytes = new Uint8Array(await m.file.arrayBuffer());
    const preview = withBytes(bytes, (at, size) => {
      const out = core._quorrin_preview(at, size);
      return copyOut(out, core._quorrin_preview_size());
    });
    const problem = preview.length ? '' : core.UTF8ToString(core._quorrin_preview_problem());
    core._quorrin_preview_release();
    return [{ preview: preview.buffer, problem }, [preview.buffer]];
  },
};

// A served page has the core's WebAssembly beside this script, where the core fetches it and
// compiles it as it arrives; the one-file page (quorrinCoreFromPage) reads it from its own text
// and hands it over ('core').
let coreFromPage = null;
const ready = (typeof quorrinCoreFromPage !== 'undefined'
  ? new Promise((resolve) => { coreFromPage = resolve; }).then((wasm) => QuorrinCore({ wasmBinary: wasm }))
  : QuorrinCore()).then((module) => {
  core = module;
  outcomes = {};
  for (const name of ['notJww', 'notReached', 'converted', 'duplicate', 'targetInUse', 'backupFailed', 'writeFailed', 'verifyFailed', 'sourceChanged'])
    outcomes[name] = core.ccall('quorrin_outcome', 'number', ['string'], [name]);
  const texts = { emptyList: core.UTF8ToString(core._quorrin_window_text(0)), confirm: core.UTF8ToString(core._quorrin_window_text(1)),
    confirmRestore: core.UTF8ToString(core._quorrin_window_text(2)), nothingToRestore: core.UTF8ToString(core._quorrin_window_text(3)) };
  postMessage({ type: 'ready', outcomes, texts });
});

onmessage = async (event) => {
  const m = event.data;
  if (m.type === 'core') return coreFromPage(new Uint8Array(m.wasm));
  await ready;
  try {
    const got = await handlers[m.type](m);
    const [reply, transfer] = Array.isArray(got) ? got : [got, []];
    postMessage({ ...reply, id: m.id }, transfer);
  } catch (e) {
    postMessage({ id: m.id, error: String(e && e.message ? e.message : e) });
  }
};
