// The served page's service worker: it keeps one version of the page (its page, style, script,
// worker, WebAssembly, manifest and icons) in a cache of its own, and answers the page's requests
// from there, so that after one visit the page opens and converts with no network at all.
//
// A version is taken whole or not at all: each file is checked against the digest it was built
// with, and a version whose files do not all match (the server half way through an update) is not
// kept. A new version, fetched when a page of the old one is opened, waits until no page of the
// old one is open, so that no page mixes the two (a page starts its workers from its own version's
// files), and is taken at the next visit after that; the page says that one waits, and can take
// it at once when the user asks ('take').
//
// The build (assemble_page.py) puts QUORRIN_VERSION and QUORRIN_FILES (name -> SHA-256 in hex)
// before this text.
'use strict';

const scope = self.registration.scope;
const cachePrefix = `quorrin ${scope} `;
const cacheName = cachePrefix + QUORRIN_VERSION;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// Fetches every file of this version past the browser's cache, checks it, and keeps them all.
async function keepVersion() {
  const responses = await Promise.all(Object.entries(QUORRIN_FILES).map(async ([name, digest]) => {
    const response = await fetch(new Request(name, { cache: 'no-store' }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (got !== digest) throw new Error(`${name} is not the file of version ${QUORRIN_VERSION}`);
    return [name, response];
  }));
  const cache = await caches.open(cacheName);
  await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
}

self.addEventListener('install', (event) => event.waitUntil(keepVersion()));

// The versions before this one go once it is the one in use.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page being opened, with whatever it asks for in its address: the page of this version.
async function page(request) {
  const cache = await caches.open(cacheName);
  return (await cache.match('index.html')) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const name = request.url.slice(scope.length).replace(/[?#].*$/, '');
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
    event.respondWith(page(request));
    return;
  }
  if (!Object.hasOwn(QUORRIN_FILES, name)) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(name)).then((kept) => kept || fetch(request)));
});

self.addEventListener('message', (event) => {
  const m = event.data || {};
  if (m.type === 'take') self.skipWaiting();
  if (m.type === 'version' && event.ports[0]) event.ports[0].postMessage({ version: QUORRIN_VERSION });
});
