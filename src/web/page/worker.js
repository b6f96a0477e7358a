// The page's worker: the core (QuorrinCore, the WebAssembly module) converts one drawing per
// message, so that the page stays responsive; each drawing's bytes live in the module's memory
// only while it is converted.
'use strict';

let core = null;
// The bytes of the next drawing, asked for while the one before it is converted.
const prefetched = new Map();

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

const handlers = {
  begin(m) {
    core.ccall('quorrin_run_begin', null, ['number', 'string'], [m.sourceFolderMode ? 1 : 0, m.destination]);
    return {};
  },

  async convert(m) {
    postMessage({ type: 'status', text: core.ccall('quorrin_status', 'string', ['number', 'number', 'number', 'string'], [0, m.n, m.count, m.source]) });
    const reading = prefetched.get(m.index) || m.file.arrayBuffer();
    prefetched.clear();
    const bytes = new Uint8Array(await reading);
    if (m.next) prefetched.set(m.next.index, m.next.file.arrayBuffer());
    withBytes(bytes, (at, size) =>
      core.ccall('quorrin_convert', 'number', ['number', 'number', 'string', 'string'], [at, size, m.source, m.target]));
    const entry = JSON.parse(core.UTF8ToString(core._quorrin_last_entry_json()));
    const size = core._quorrin_output_size();
    const output = size > 0 ? copyOut(core._quorrin_output_data(), size) : null;
    core._quorrin_output_release();
    const reply = { entry, output: output && output.buffer, crc: output ? crc32(output) : 0 };
    return [reply, output ? [output.buffer] : []];
  },

  note(m) {
    core.ccall('quorrin_note', null, ['string', 'number', 'string'], [m.source, m.outcome, m.reason || '']);
    return {};
  },

  amend(m) {
    core.ccall('quorrin_amend_last', null, ['number', 'string', 'string', 'number'], [m.outcome, m.reason || '', m.backup || '', m.unchanged ? 1 : 0]);
    return { entry: JSON.parse(core.UTF8ToString(core._quorrin_last_entry_json())) };
  },

  status(m) {
    return { text: core.ccall('quorrin_status', 'string', ['number', 'number', 'number', 'string'], [m.kind, m.n, m.count, m.name]) };
  },

  end(m) {
    prefetched.clear();
    const report = core.UTF8ToString(core._quorrin_run_end(m.stopped ? 1 : 0));
    const status = core.ccall('quorrin_status', 'string', ['number', 'number', 'number', 'string'], [m.stopped ? 3 : 2, 0, m.count, '']);
    return { report, status, failed: core._quorrin_run_failed() };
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

const ready = QuorrinCore().then((module) => {
  core = module;
  const outcomes = {};
  for (const name of ['notJww', 'notReached', 'converted', 'duplicate', 'targetInUse', 'backupFailed', 'writeFailed', 'verifyFailed', 'sourceChanged'])
    outcomes[name] = core.ccall('quorrin_outcome', 'number', ['string'], [name]);
  const texts = { emptyList: core.UTF8ToString(core._quorrin_window_text(0)), confirm: core.UTF8ToString(core._quorrin_window_text(1)) };
  postMessage({ type: 'ready', outcomes, texts });
});

onmessage = async (event) => {
  const m = event.data;
  await ready;
  try {
    const got = await handlers[m.type](m);
    const [reply, transfer] = Array.isArray(got) ? got : [got, []];
    postMessage({ ...reply, id: m.id }, transfer);
  } catch (e) {
    postMessage({ id: m.id, error: String(e && e.message ? e.message : e) });
  }
};
