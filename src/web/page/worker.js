// A worker of the page's pool (page/pool.js): its own core (QuorrinCore, the WebAssembly module,
// in memory of its own, no larger than the page allows) converts the drawings the page gives it,
// one after another in the order given, reading the next while it converts one. Each drawing's
// bytes live in the module's memory only while it is converted; its output goes back to the page
// transferred, not copied. A worker also answers the page's other questions (the status texts, a
// preview, the run's report).
'use strict';

let core = null;
let outcomes = null;  // the core's outcome numbers, by name
let failures = null;  // the failure numbers the worker gives itself, by name

// The drawings given and not yet begun, each with its bytes being read: [{item, bytes}].
const queue = [];
let working = false;
// After a drawing whose output goes into a folder: the page's word that it is there.
let written = null;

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

// `bytes` in the module's memory for the length of `use(at, size)`.
function withBytes(bytes, use) {
  const at = core._malloc(Math.max(1, bytes.length));
  if (!at) throw new Error('not enough memory');
  core.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    core._free(at);
  }
}

const status = (kind, n, count, name) => core.ccall('quorrin_status', 'string', ['number', 'number', 'number', 'string'], [kind, n, count, name]);
const lastEntry = () => JSON.parse(core.UTF8ToString(core._quorrin_last_entry_json()));
const lastRecord = () => core.UTF8ToString(core._quorrin_last_entry_record());
// The last drawing as the page keeps it: its entry for the list, its record for the report and
// its outcome's number for the report's counts.
const last = () => ({ entry: lastEntry(), record: lastRecord(), outcome: core._quorrin_last_outcome() });
const refuse = (item, failure, reason) =>
  core.ccall('quorrin_refuse', null, ['string', 'string', 'number', 'string'], [item.source, item.target, failures[failure], reason]);

// Why the bytes of a file could not be had: the browser's own words.
function unreadable(item, e) {
  if (e instanceof RangeError) refuse(item, 'noMemory', `cannot be read: not enough memory for its ${item.size} bytes`);
  else refuse(item, 'sourceUnreadable', `cannot be read: ${e && e.message ? e.message : e}`);
}

// Converts one drawing given ({item, bytes}: its bytes being read); the page hears of its end
// ('converted', with its entry, its record and its output) or, if the core itself failed, of that
// ('crashed': the page has the core made anew).
async function convert(item, given) {
  // The bytes are let go of once they are in the core's memory.
  let reading = given.bytes;
  given.bytes = null;
  let bytes;
  try {
    bytes = new Uint8Array(await reading);
  } catch (e) {
    unreadable(item, e);
  }
  reading = null;
  let output = null;
  try {
    if (bytes) {
      const length = bytes.length;
      const at = core._malloc(Math.max(1, length));
      if (!at) {
        refuse(item, 'noMemory', 'cannot be read: not enough memory');
      } else {
        core.HEAPU8.set(bytes, at);
        bytes = null;
        try {
          core.ccall('quorrin_convert', 'number', ['number', 'number', 'string', 'string', 'number'], [at, length, item.source, item.target, item.wait ? 1 : 0]);
        } finally {
          core._free(at);
        }
        const size = core._quorrin_output_size();
        if (size > 0) {
          try {
            output = core.HEAPU8.slice(core._quorrin_output_data(), core._quorrin_output_data() + size);
          } catch (e) {
            refuse(item, 'noMemory', 'its output could not be handed back: not enough memory');
          }
        }
        // A drawing going into its folder keeps its output in the core until the page has put it
        // there: the core decides on its target and checks what the page wrote.
        if (!(output && item.wait)) core._quorrin_output_release();
      }
    }
  } catch (e) {
    // The core is not to be trusted after this: the page has it made anew.
    postMessage({ type: 'crashed', index: item.index, reason: String(e && e.message ? e.message : e) });
    return false;
  }
  // The output's CRC-32 for the zip, summed here rather than on the page's one thread.
  const message = { type: 'converted', index: item.index, ...last(), output: output && output.buffer, crc: output ? crc32(output) : 0, memory: core.HEAPU8.length };
  const waitForPage = output && item.wait ? new Promise((done) => { written = done; }) : null;
  postMessage(message, output ? [output.buffer] : []);
  if (waitForPage) await waitForPage;
  return true;
}

// The drawings given, in their order, until none is left or the core has failed.
async function work() {
  if (working) return;
  working = true;
  while (queue.length > 0) {
    await nextTurn();
    const next = queue.shift();
    if (!next) break;
    postMessage({ type: 'reached', index: next.item.index, status: status(0, next.item.n, next.item.count, next.item.source) });
    if (!(await convert(next.item, next))) {
      queue.length = 0;
      break;
    }
  }
  working = false;
}

const handlers = {
  // A drawing to convert, after those given before: {index, file, size, source, target, n, count,
  // wait (its output goes into a folder: wait for the page's word)}. Its bytes are read at once.
  convert(m) {
    const bytes = m.file.arrayBuffer();
    bytes.catch(() => {});  // a failed read is the drawing's outcome, taken when its turn comes
    queue.push({ item: m, bytes });
    work();
  },

  // Esc: the drawings not begun are dropped; the one under way is finished.
  stop() {
    for (const { item } of queue.splice(0)) postMessage({ type: 'dropped', index: item.index });
  },

  // The page has put the last output into its folder (and the core has amended its entry).
  written() {
    core._quorrin_output_release();
    if (written) written();
    written = null;
  },

  // The backup of a drawing as the page lists it: {backup, name, key}.
  backupOf(m) {
    return JSON.parse(core.ccall('quorrin_backup_of', 'string', ['string'], [m.name]));
  },

  // The last drawing, converted, at its name in its folder ({standing, standingFound (0 nothing,
  // 1 a file, 2 something else), backupThere, backupTaken}): what to do there ({step: 0 nothing,
  // 1 copy aside then write, 2 write}), the core decides.
  inPlace(m) {
    const standing = new Uint8Array(m.standing || 0);
    const step = withBytes(standing, (at, size) =>
      core.ccall('quorrin_in_place', 'number', ['number', 'number', 'number', 'number', 'number'], [at, size, m.standingFound, m.backupThere ? 1 : 0, m.backupTaken ? 1 : 0]));
    return { step, ...last() };
  },

  // How the step went ({what: 0 written, its bytes read back in `written`; 1 not copied aside; 2 not
  // written; detail}): the core words the outcome.
  inPlaceDone(m) {
    const written = new Uint8Array(m.written || 0);
    withBytes(written, (at, size) =>
      core.ccall('quorrin_in_place_done', null, ['number', 'string', 'number', 'number'], [m.what, m.detail || '', at, size]));
    return last();
  },

  // The last drawing, as amended.
  last() {
    return last();
  },

  // The core made anew, its memory given back.
  async renew() {
    await makeCore();
    return {};
  },

  status(m) {
    return { text: status(m.kind, m.n, m.count, m.name) };
  },

  // The run's report from its entries in the list's order: {outcome, record} for a drawing a
  // worker converted, {source, outcome, reason} for one the page decided on, {refused: {source,
  // target, failure, reason}} for one whose worker's core failed in it.
  report(m) {
    core.ccall('quorrin_report_begin', null, ['number', 'string'], [m.sourceFolderMode ? 1 : 0, m.destination]);
    for (const e of m.entries) {
      if (e.refused) {
        refuse(e.refused, e.refused.failure, e.refused.reason);
        core.ccall('quorrin_report_entry', null, ['number', 'string'], [core._quorrin_last_outcome(), lastRecord()]);
      } else if (e.record) {
        core.ccall('quorrin_report_entry', null, ['number', 'string'], [e.outcome, e.record]);
      } else {
        core.ccall('quorrin_report_note', null, ['string', 'number', 'string'], [e.source, e.outcome, e.reason || '']);
      }
    }
    const report = core.UTF8ToString(core._quorrin_report_end(m.stopped ? 1 : 0, m.jobs));
    return { report, status: status(m.stopped ? 3 : 2, 0, m.entries.length, ''), failed: core._quorrin_run_failed() };
  },

  // 元に戻す: the core decides for each drawing from its bytes and those of the NAME._JWW beside
  // it, as the page read them in their folder ({drawing, drawingFound, backup, backupFound}: found
  // 1 a file, 0 nothing, 2 something else); the page then puts the backup's bytes in the drawing's
  // place, and tells how it went.
  restoreBegin() {
    core._quorrin_restore_begin();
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

  restoreEnd(m) {
    return { status: m.stopped ? status(5, 0, 0, '') : core.UTF8ToString(core._quorrin_restore_end()) };
  },

  async preview(m) {
    const bytes = new Uint8Array(await m.file.arrayBuffer());
    const at = core._malloc(Math.max(1, bytes.length));
    if (!at) return { preview: new ArrayBuffer(0), problem: 'cannot be read: not enough memory' };
    let preview;
    try {
      core.HEAPU8.set(bytes, at);
      const out = core._quorrin_preview(at, bytes.length);
      preview = core.HEAPU8.slice(out, out + core._quorrin_preview_size());
    } finally {
      core._free(at);
    }
    const problem = preview.length ? '' : core.UTF8ToString(core._quorrin_preview_problem());
    core._quorrin_preview_release();
    return [{ preview: preview.buffer, problem }, [preview.buffer]];
  },
};

// The core's WebAssembly: handed over compiled (a worker started after the first), read from the
// one-file page's own text (quorrinCoreFromPage: the page sends its bytes, 'core'), or fetched
// from beside this script and compiled as it arrives, or whole where the server does not say
// that it is WebAssembly.
let coreFromPage = null;
const pageCore = new Promise((resolve) => { coreFromPage = resolve; });
async function compiledCore(m) {
  if (m.module) return m.module;
  if (typeof quorrinCoreFromPage !== 'undefined') return WebAssembly.compile(await pageCore);
  try {
    return await WebAssembly.compileStreaming(fetch('quorrin-core.wasm'));
  } catch (e) {
    const response = await fetch('quorrin-core.wasm');
    if (!response.ok) throw new Error(`quorrin-core.wasm: ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

// The core made anew from the compiled module, in fresh memory of at most `maximum` bytes: at the
// start, and when the page asks for it (after a drawing that made the memory grow, which it never
// does back, or after a failure of the core).
let compiled = null;
let maximum = 0;
async function makeCore() {
  core = null;
  const memory = new WebAssembly.Memory({ initial: 256, maximum: Math.max(256, Math.floor(maximum / 65536)) });
  core = await QuorrinCore({
    wasmMemory: memory,
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
      return {};
    },
  });
}

// The page's first word: the most memory the core may take ({memory}, in bytes) and, for a
// worker started after the first, the compiled core ({module}). The worker answers 'ready', with
// the compiled core when it compiled it itself, so that the page can start more workers with it.
async function start(m) {
  compiled = await compiledCore(m);
  maximum = m.memory;
  await makeCore();
  ({ outcomes, failures } = JSON.parse(core.UTF8ToString(core._quorrin_vocabulary())));
  const texts = { emptyList: core.UTF8ToString(core._quorrin_window_text(0)), confirm: core.UTF8ToString(core._quorrin_window_text(1)),
    confirmRestore: core.UTF8ToString(core._quorrin_window_text(2)), nothingToRestore: core.UTF8ToString(core._quorrin_window_text(3)) };
  postMessage({ type: 'ready', outcomes, texts });
  warmUp(m.module ? 1 : 3);
  postMessage({ type: 'warm', module: m.module ? null : compiled });
}

// The browser compiles each function of the WebAssembly when it is first called, and again the
// ones called most, and its own code for this script as it runs: each worker converts the bundled
// sample drawing (quorrinSample, base64) once it is ready, the first a few times before the
// others are given the compiled core, so that the first drawings of a run do not pay for it.
function warmUp(times) {
  if (typeof quorrinSample === 'undefined') return;
  const binary = atob(quorrinSample);
  const at = core._malloc(binary.length);
  for (let i = 0; i < binary.length; i++) core.HEAPU8[at + i] = binary.charCodeAt(i);
  for (let i = 0; i < times; i++) {
    core.ccall('quorrin_convert', 'number', ['number', 'number', 'string', 'string', 'number'], [at, binary.length, '', '', 0]);
    lastEntry();
    lastRecord();
    core._quorrin_output_release();
  }
  core._free(at);
}

// The core, once the page's first word has started it; what comes before waits for it.
let started = null;
const ready = new Promise((resolve) => { started = resolve; });
onmessage = async (event) => {
  const m = event.data;
  if (m.type === 'start') {
    const starting = start(m);
    starting.catch((e) => postMessage({ type: 'failed', reason: String(e && e.message ? e.message : e) }));
    started(starting);
    return;
  }
  if (m.type === 'core') return coreFromPage(new Uint8Array(m.wasm));
  await ready;
  try {
    const got = await handlers[m.type](m);
    if (m.id === undefined) return;
    const [reply, transfer] = Array.isArray(got) ? got : [got || {}, []];
    postMessage({ ...reply, id: m.id }, transfer);
  } catch (e) {
    if (m.id !== undefined) postMessage({ id: m.id, error: String(e && e.message ? e.message : e) });
  }
};
