// Starts the page's first worker, which compiles the core, while the rest of the page is read and
// drawn; the pool (pool.js) starts the others as soon as it is ready. A worker comes from its own
// file, or from the text the one-file page carries (a page opened from disk may not load a script
// file as a worker); that page carries the core's WebAssembly too, at its end, so that the worker
// starts before the page's bulk is read.
'use strict';

// The most memory the page's cores take together, and any one of them: half of what the browser
// says the machine has (Chromium says it, up to 8 GB), never more than a core can address (2 GiB),
// and 2 GiB where the browser does not say. A drawing that needs more fails as too large.
const quorrinMemory = (() => {
  const mib = 2 ** 20;
  const device = navigator.deviceMemory;
  const half = typeof device === 'number' && device > 0 ? (device * 1024 * mib) / 2 : 2048 * mib;
  return Math.max(64 * mib, Math.min(2048 * mib, Math.floor(half / mib) * mib));
})();

const quorrinWorkerUrl = (() => {
  const inline = document.getElementById('quorrin-worker');
  return inline ? URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })) : 'quorrin-worker.js';
})();

function quorrinStartWorker() {
  return new Worker(quorrinWorkerUrl);
}

// The first worker; what it says before the page's script takes it over is kept for it.
const quorrinWorker = (() => {
  const worker = quorrinStartWorker();
  worker.early = [];
  worker.onmessage = (event) => worker.early.push(event);
  worker.onerror = (event) => worker.early.push(event);
  worker.postMessage({ type: 'start', memory: quorrinMemory });
  return worker;
})();

// The one-file page's WebAssembly (base64, at the end of the page), handed to the first worker
// once the page has been read; a served page's worker fetches its own.
function sendCoreToWorker() {
  const inline = document.getElementById('quorrin-core-wasm');
  if (!inline) return;
  const text = inline.textContent.trim();
  let bytes;
  if (typeof Uint8Array.fromBase64 === 'function') {
    bytes = Uint8Array.fromBase64(text);
  } else {
    const binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  }
  inline.remove();
  quorrinWorker.postMessage({ type: 'core', wasm: bytes.buffer }, [bytes.buffer]);
}
