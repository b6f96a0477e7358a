// Starts the worker, which compiles the core, while the rest of the page is read and drawn. It
// comes from its own file, or from the text the one-file page carries (a page opened from disk
// may not load a script file as a worker); that page carries the core's WebAssembly too, at its
// end, so that the worker starts before the page's bulk is read.
'use strict';

const quorrinWorker = (() => {
  const inline = document.getElementById('quorrin-worker');
  if (inline) return new Worker(URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })));
  return new Worker('quorrin-worker.js');
})();

// The worker's first word, that the core is ready (or that it could not start), kept for the
// page's script.
const quorrinReady = new Promise((resolve, reject) => {
  const first = (event) => {
    if (event.data.type !== 'ready') return;
    quorrinWorker.removeEventListener('message', first);
    resolve(event.data);
  };
  quorrinWorker.addEventListener('message', first);
  quorrinWorker.addEventListener('error', (event) => reject(new Error(event.message || '変換部を読み込めません')), { once: true });
});

// The one-file page's WebAssembly (base64, at the end of the page), handed to the worker once the
// page has been read; a served page's worker fetches its own.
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
