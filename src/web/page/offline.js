// The served page as an installed program: its service worker (service-worker.js) keeps this
// version for use with no network, and the page says which version it runs, whether it is kept,
// and when a newer one has arrived (taken when no page of this one is open, or at once on asking).
// The one-file page, opened from disk, has no service worker: it needs none.
'use strict';

function keepForOffline(line) {
  if (!document.querySelector('link[rel=manifest]')) return;
  const version = line.dataset.version;
  const note = document.createElement('span');
  note.className = 'offline';
  line.append(note);
  const say = (text, button) => {
    note.replaceChildren(text);
    if (button) note.append(button);
  };
  // Browsers keep pages for use offline only where they came over HTTPS or from the computer itself.
  if (!('serviceWorker' in navigator)) return say('ネットワークなしで使うには、HTTPS か localhost で開いてください');

  const askVersion = (worker) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => resolve(event.data.version);
    worker.postMessage({ type: 'version' }, [channel.port2]);
  });
  const newer = async (registration) => {
    const waiting = registration.waiting;
    if (!waiting) return false;
    const theirs = await askVersion(waiting);
    const take = document.createElement('button');
    take.type = 'button';
    take.textContent = '今すぐ切り替える';
    take.addEventListener('click', () => {
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
      waiting.postMessage({ type: 'take' });
    });
    say(`新しい版 ${theirs} を受け取りました。このページを閉じて開き直すと使われます。`, take);
    return true;
  };
  const kept = async (registration) => {
    if (await newer(registration)) return;
    const active = registration.active;
    if (active && navigator.serviceWorker.controller && (await askVersion(active)) === version) say('ネットワークなしでも使えます');
  };

  navigator.serviceWorker.register('quorrin-sw.js').then((registration) => {
    const watch = (worker) => worker && worker.addEventListener('statechange', () => kept(registration));
    watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
    navigator.serviceWorker.addEventListener('controllerchange', () => kept(registration));
    kept(registration);
  }, (e) => say(`ネットワークなしでは使えません（${e.message}）`));
}
