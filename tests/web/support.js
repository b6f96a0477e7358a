// What the page's tests share: Debian's Chromium started headless with a profile of its own, a
// static server on the loopback address, the page's stable face (the file input, the 変換 button,
// the role="status" line, the zip download), a zip reader, and the Linux command line's outputs.
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const project = path.resolve(__dirname, '..', '..');
const dist = process.env.QUORRIN_WEB_DIST || path.join(project, 'dist');
const cli = process.env.QUORRIN_CLI || path.join(project, 'build', 'src', 'cli', 'quorrin-cli');
const sharedSamples = process.env.QUORRIN_SHARED_SAMPLES || path.join(project, '..', 'shared', 'samples');
// The benchmark that makes large drawings from the byte layouts (jww_io_bench --make FILE ENTITIES).
const ioBench = process.env.QUORRIN_IO_BENCH || path.join(path.dirname(path.dirname(path.dirname(cli))), 'bench', 'jww_io_bench');

function tempFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `quorrin-web-${name}-`));
}

// The drawings every test may use: the shared real ones (when present), the fixtures written
// byte by byte (fuzz/corpus), and the bundled sample.
function drawings() {
  const jww = (folder) => (fs.existsSync(folder) ? fs.readdirSync(folder).filter((n) => /\.jww$/i.test(n)).sort().map((n) => path.join(folder, n)) : []);
  const shared = jww(sharedSamples);
  if (shared.length === 0) console.log(`# the shared sample drawings are not in ${sharedSamples}; testing without them`);
  return [...shared, ...jww(path.join(project, 'fuzz', 'corpus')), path.join(project, 'samples', 'part-figures.jww')];
}

async function launch() {
  const profile = tempFolder('profile');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // Chromium's sandbox cannot run as root: it is given up only there.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  browser.profile = profile;
  return browser;
}

// Closes the browser, then removes its profile.
async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Serves a folder on 127.0.0.1 (another one once told to: server.use(folder), as a server that
// is given a new version); every request it gets is noted.
async function serve(folder) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json' };
  const requests = [];
  const served = { folder };
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    const folder = served.folder;
    const wanted = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(fs.readFileSync(file));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    use: (other) => { served.folder = other; },
    close: () => new Promise((ok) => server.close(ok)),
  };
}

// Opens the page and waits until it is ready (the 変換 button enabled), every worker has started
// (the page says with how many cores it converts) and, served, it is kept for use with no network
// (its service worker has every file and controls it: the page says so); downloads go to
// `downloads`.
async function openPage(browser, url, downloads, beforeLoad) {
  const page = await browser.newPage();
  if (beforeLoad) await beforeLoad(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  page.on('dialog', (dialog) => dialog.accept());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  const started = Date.now();
  await page.goto(url);
  await page.waitForSelector('#convert:not([disabled])', { timeout: 20000 });
  page.readyMs = Date.now() - started;
  // (A page of an earlier build, measured against by the benchmark, says neither.)
  await page.waitForFunction(() => !document.getElementById('version') || document.getElementById('cores'), { timeout: 20000 });
  page.allReadyMs = Date.now() - started;
  if (url.startsWith('http')) await page.waitForFunction(offlineReady, { timeout: 20000 });
  return page;
}

// Makes the page's machine look otherwise before it loads: `cores` as the browser tells them
// (navigator.hardwareConcurrency, through DevTools), `deviceMemory` in GB as Chromium tells it.
async function emulate(page, { cores, deviceMemory } = {}) {
  if (cores !== undefined) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: cores });
  }
  if (deviceMemory !== undefined) {
    await page.evaluateOnNewDocument((gb) => Object.defineProperty(Navigator.prototype, 'deviceMemory', { get: () => gb, configurable: true }), deviceMemory);
  }
}

// A page with a manifest is kept for use with no network once its service worker controls it.
const offlineReady = () => !document.querySelector('link[rel=manifest]') ||
  (navigator.serviceWorker.controller !== null && /ネットワークなしでも使えます/.test(document.getElementById('version').textContent));

const status = (page) => page.$eval('[role=status]', (e) => e.textContent);

// Lists the files through the file input and presses 変換; the final status text.
async function convert(page, files, { whileRunning } = {}) {
  if (files.length > 0) {
    const input = await page.$('input[type=file]');
    await input.uploadFile(...files);
  }
  const button = await page.waitForSelector('xpath/.//button[starts-with(normalize-space(.), "変換")]');
  // The end of an earlier run must not be taken for the end of this one.
  await page.$eval('[role=status]', (e) => { e.textContent = ''; });
  await button.click();
  if (whileRunning) await whileRunning();
  await page.waitForFunction(() => /^(変換完了|変換を中断しました)/.test(document.querySelector('[role=status]').textContent), { timeout: 240000, polling: 50 });
  return status(page);
}

// The zip downloaded into `folder`, looked for every `everyMs` for a minute.
async function waitForZip(folder, everyMs = 100) {
  for (let waited = 0; waited < 60000; waited += everyMs) {
    const zips = fs.readdirSync(folder).filter((n) => n.endsWith('.zip'));
    if (zips.length > 0 && !fs.readdirSync(folder).some((n) => n.endsWith('.crdownload'))) return fs.readFileSync(path.join(folder, zips[0]));
    await new Promise((ok) => setTimeout(ok, everyMs));
  }
  throw new Error(`no zip was downloaded into ${folder}`);
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

// The files of a zip by name, each checked against its CRC-32.
function readZip(zip) {
  const files = new Map();
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'the zip has an end record');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  for (let i = 0; i < count; i++) {
    assert.strictEqual(zip.readUInt32LE(at), 0x02014b50);
    const method = zip.readUInt16LE(at + 10), crc = zip.readUInt32LE(at + 16), size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28), extra = zip.readUInt16LE(at + 30), comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const stored = zip.subarray(start, start + size);
    const data = method === 0 ? stored : zlib.inflateRawSync(stored);
    assert.strictEqual(crc32(data), crc, `${name}: CRC-32`);
    files.set(name, Buffer.from(data));
    at += 46 + nameLength + extra + comment;
  }
  return files;
}

// What the Linux command line writes for the files, into a folder of its own, with its report.
function cliOutputs(files) {
  const out = tempFolder('cli');
  const report = path.join(out, 'report.json');
  childProcess.spawnSync(cli, ['convert', '--dest', out, '--jobs', '2', '--report', report, ...files], { stdio: 'ignore' });
  const outputs = new Map();
  for (const n of fs.readdirSync(out)) if (/\.jww$/i.test(n)) outputs.set(n, fs.readFileSync(path.join(out, n)));
  return { folder: out, outputs, report: JSON.parse(fs.readFileSync(report, 'utf8')) };
}

module.exports = { project, dist, cli, ioBench, drawings, emulate, offlineReady, tempFolder, launch, close, serve, openPage, status, convert, waitForZip, readZip, cliOutputs };
