// The served page as an installed program: its manifest is valid and installable, its service
// worker controls it after one visit, and with the browser offline it opens and converts; a new
// version on the server is taken at the next visit after it arrived, and the page says which
// version it runs; drawings opened with it from the file manager are listed; folders can be added
// where the browser cannot write into them.
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const w = require('./support');

const files = w.drawings();
const bundled = path.join(w.project, 'samples', 'part-figures.jww');
const some = files.filter((f) => /part-figures|seed-every-kind-v700|v700-unicode-strings|seed-bound-image/.test(f));
let browser;
let cli;

before(async () => {
  assert.ok(fs.existsSync(path.join(w.dist, 'quorrin-web', 'index.html')), `no page in ${w.dist}: run scripts/build-web.sh`);
  cli = w.cliOutputs(files);
  browser = await w.launch();
});
after(async () => {
  if (browser) await w.close(browser);
});

async function convertsLikeTheCommandLine(page, downloads, list) {
  assert.strictEqual(await w.convert(page, list), `変換完了(${list.length})`);
  const zip = w.readZip(await w.waitForZip(downloads));
  for (const f of list) assert.ok(zip.get(path.basename(f)).equals(cli.outputs.get(path.basename(f))), `${path.basename(f)}: not the command line's bytes`);
}

test('after one visit the manifest is valid, the service worker controls the page, and offline it opens and converts', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, server.url, downloads);

  const cdp = await page.createCDPSession();
  const { url, errors } = await cdp.send('Page.getAppManifest');
  assert.strictEqual(url, server.url + 'quorrin.webmanifest');
  assert.deepStrictEqual(errors, []);
  assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const manifest = JSON.parse((await cdp.send('Page.getAppManifest')).data);
  assert.match(manifest.name, /部品図形/);
  assert.strictEqual(manifest.display, 'standalone');
  assert.strictEqual(new URL(manifest.start_url, url).href, server.url);
  const sizes = manifest.icons.map((i) => i.sizes);
  for (const size of ['192x192', '512x512']) assert.ok(sizes.includes(size), `an icon of ${size}`);
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'));
  assert.deepStrictEqual(manifest.file_handlers[0].accept, { 'application/x-jww': ['.jww'] });

  // The page's version, as its service worker has it.
  const version = await page.$eval('#version', (e) => e.dataset.version);
  assert.match(version, /^\d+\.\d+\.\d+\+[0-9a-f]{12}$/);
  assert.match(await page.$eval('#version', (e) => e.textContent), new RegExp(`版 ${version.replace(/[+.]/g, '\\$&')}`));

  await page.setOfflineMode(true);
  const asked = server.requests.length;
  await page.reload();
  await page.waitForSelector('#convert:not([disabled])', { timeout: 20000 });
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'controlled after the reload');
  await convertsLikeTheCommandLine(page, downloads, some);
  assert.strictEqual(server.requests.length, asked, 'nothing reached the server while offline');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A new version as the build makes it: the page put together again, under another version.
function anotherVersion() {
  const out = w.tempFolder('version');
  const made = childProcess.spawnSync('python3', [path.join(w.project, 'src', 'web', 'assemble_page.py'),
    '--core', path.join(w.project, 'build-web', 'src', 'web', 'quorrin-core.js'), '--page', path.join(w.project, 'src', 'web', 'page'),
    '--icon', path.join(w.project, 'data', 'icons', 'quorrin.svg'), '--sample', path.join(w.project, 'samples', 'part-figures.jww'),
    '--version', '9.9.9', '--out', out], { encoding: 'utf8' });
  assert.strictEqual(made.status, 0, made.stderr);
  return path.join(out, 'quorrin-web');
}

test('a new version on the server is taken at the next visit after it arrived, and the page says which it runs', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const versionOf = (page) => page.$eval('#version', (e) => e.dataset.version);
  let page = await w.openPage(browser, server.url, w.tempFolder('downloads'));
  const first = await versionOf(page);
  await page.close();

  server.use(anotherVersion());
  // The visit on which it arrives still runs the version it opened with, and says a newer one waits.
  page = await w.openPage(browser, server.url, w.tempFolder('downloads'));
  assert.strictEqual(await versionOf(page), first);
  await page.waitForFunction(() => /新しい版 9\.9\.9\+[0-9a-f]{12} を受け取りました/.test(document.getElementById('version').textContent), { timeout: 20000 });
  await page.close();

  // The next visit runs the new one, kept for use offline.
  const downloads = w.tempFolder('downloads');
  page = await w.openPage(browser, server.url, downloads);
  const second = await versionOf(page);
  assert.match(second, /^9\.9\.9\+[0-9a-f]{12}$/);
  assert.strictEqual(await page.evaluate(() => caches.keys().then((k) => k.length)), 1, 'the old version is no longer kept');
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('#convert:not([disabled])', { timeout: 20000 });
  assert.strictEqual(await versionOf(page), second);
  await convertsLikeTheCommandLine(page, downloads, [bundled]);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The browser hands drawings opened with the installed page to the consumer the page gave its
// launch queue (launchQueue.setConsumer), as a LaunchParams: {targetURL, files: [FileSystemFileHandle]}.
// A headless browser installs no page and opens no files with it, so the test keeps the page's
// consumer as the page sets it and calls it as the browser does, with file handles of the origin's
// private file system (the same FileSystemFileHandle the browser gives).
test('drawings opened with the installed page are listed, ready for 変換', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, server.url, downloads, (p) => p.evaluateOnNewDocument(() => {
    if (typeof LaunchQueue === 'undefined') return;
    const setConsumer = LaunchQueue.prototype.setConsumer;
    LaunchQueue.prototype.setConsumer = function (consumer) {
      window.quorrinTestLaunch = consumer;
      return setConsumer.call(this, consumer);
    };
  }));
  if (await page.evaluate(() => typeof LaunchQueue === 'undefined')) {
    await page.close();
    return t.skip('this browser has no launch queue');
  }
  assert.strictEqual(await page.evaluate(() => typeof window.quorrinTestLaunch), 'function', 'the page gives the launch queue its consumer');
  const opened = [...some, path.join(w.project, 'README.md')];
  await page.evaluate(async (list) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('opened', { create: true });
    const handles = [];
    for (const [name, b64] of list) {
      const handle = await dir.getFileHandle(name, { create: true });
      const writable = await handle.createWritable();
      await writable.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await writable.close();
      handles.push(handle);
    }
    await window.quorrinTestLaunch({ targetURL: location.href, files: handles });
  }, opened.map((f) => [path.basename(f), fs.readFileSync(f).toString('base64')]));
  const listed = await page.$$eval('#list option', (options) => options.map((o) => o.textContent));
  assert.deepStrictEqual(listed, some.map((f) => path.basename(f)), 'the drawings, in the order opened; not README.md');
  assert.strictEqual(await w.convert(page, []), `変換完了(${some.length})`);
  const zip = w.readZip(await w.waitForZip(downloads));
  for (const f of some) assert.ok(zip.get(path.basename(f)).equals(cli.outputs.get(path.basename(f))), f);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// Firefox and Safari let no page write into a folder (no showDirectoryPicker): there the folder
// button takes a whole folder through the file input for folders, and the zip holds its drawings.
test('where the browser cannot write into folders, フォルダ追加 takes a whole folder for the zip', async () => {
  const folder = w.tempFolder('folder');
  fs.mkdirSync(path.join(folder, 'sub'));
  fs.copyFileSync(some[0], path.join(folder, path.basename(some[0])));
  fs.copyFileSync(some[1], path.join(folder, 'sub', path.basename(some[1])));
  fs.writeFileSync(path.join(folder, 'sub', 'notes.txt'), 'not a drawing');
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, 'file://' + path.join(w.dist, 'quorrin-web.html'), downloads, (p) =>
    p.evaluateOnNewDocument(() => { delete window.showDirectoryPicker; delete Window.prototype.showDirectoryPicker; }));
  assert.strictEqual(await page.$eval('#source-folder-choice', (e) => e.hidden), true, 'no 元ファイルのフォルダ where folders cannot be written');
  const input = await page.$('#folder-files');
  await input.uploadFile(folder);
  await page.waitForFunction(() => document.querySelectorAll('#list option').length > 0);
  const listed = await page.$$eval('#list option', (options) => options.map((o) => o.textContent));
  const top = path.basename(folder);
  assert.deepStrictEqual(listed.sort(), [`${top}/${path.basename(some[0])}`, `${top}/sub/${path.basename(some[1])}`].sort());
  assert.strictEqual(await w.convert(page, []), '変換完了(2)');
  const zip = w.readZip(await w.waitForZip(downloads));
  for (const f of some.slice(0, 2)) assert.ok(zip.get(path.basename(f)).equals(cli.outputs.get(path.basename(f))), f);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// Where the page may write into folders, フォルダ追加 asks for the folder with the folder picker:
// its drawings, those of its folders too, are listed, and 元ファイルのフォルダ puts each back into
// its own folder without asking for a folder again. The folder here is the page's private one (the
// origin's file system), handed over in place of the picker, which a headless browser cannot show.
test('where the browser can write into folders, フォルダ追加 takes a folder that the run can write back into', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const page = await w.openPage(browser, server.url, w.tempFolder('downloads'), (p) =>
    p.evaluateOnNewDocument(() => {
      window.pickedFolders = 0;
      window.showDirectoryPicker = async () => {
        window.pickedFolders++;
        return (await navigator.storage.getDirectory()).getDirectoryHandle('drawings', { create: true });
      };
    }));
  // Drawings that the conversion changes, so that each gets its backup.
  const chosen = [bundled, path.join(w.project, 'fuzz', 'corpus', 'seed-every-kind-v700.jww')];
  await page.evaluate(async (list) => {
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('drawings', { create: true });
    const sub = await top.getDirectoryHandle('sub', { create: true });
    for (const [inSub, name, b64] of list) {
      const writable = await (await (inSub ? sub : top).getFileHandle(name, { create: true })).createWritable();
      await writable.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await writable.close();
    }
  }, chosen.map((f, i) => [i === 1, path.basename(f), fs.readFileSync(f).toString('base64')]));
  await page.click('#add-folder');
  await page.waitForFunction(() => document.querySelectorAll('#list option').length === 2);
  const listed = await page.$$eval('#list option', (options) => options.map((o) => o.textContent));
  assert.deepStrictEqual(listed.sort(), [`drawings/${path.basename(chosen[0])}`, `drawings/sub/${path.basename(chosen[1])}`].sort());

  await page.click('input[name=destination][value=folder]');
  assert.strictEqual(await w.convert(page, []), '変換完了(2)');
  const written = await page.evaluate(async () => {
    const files = {};
    const walk = async (dir, prefix) => {
      for await (const h of dir.values()) {
        if (h.kind === 'directory') await walk(h, prefix + h.name + '/');
        else files[prefix + h.name] = btoa(Array.from(new Uint8Array(await (await h.getFile()).arrayBuffer()), (b) => String.fromCharCode(b)).join(''));
      }
    };
    await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle('drawings'), '');
    return { files, picked: window.pickedFolders };
  });
  assert.strictEqual(written.picked, 1, 'the folder was asked for once, when it was added');
  const bytes = (name) => Buffer.from(written.files[name], 'base64');
  chosen.forEach((f, i) => {
    const name = (i === 1 ? 'sub/' : '') + path.basename(f);
    assert.ok(bytes(name).equals(cli.outputs.get(path.basename(f))), `${name}: the command line's bytes`);
    assert.ok(bytes(name.replace(/\.jww$/i, '._JWW')).equals(fs.readFileSync(f)), `${name}: the original beside it`);
  });
  assert.strictEqual(Object.keys(written.files).length, 4);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
