#!/usr/bin/env node
// The page against the command line, in headless Chromium, ROUNDS times in turns (the machine may
// be shared: the medians are what counts):
//
// - a batch of COUNT drawings (the real ones and the fixtures that convert, in turn) timed as a
//   user waits for it, from pressing 変換 to 変換完了 with the zip's download begun (measured in
//   the page; the confirmation is answered at once), in the page served over HTTP and in the
//   one-file page opened from disk, each opened afresh as a user opens it and the drawings listed
//   once its workers are ready (a user takes longer to choose them), against
//   `quorrin-cli convert --jobs 2` and `--jobs 1` on the same drawings (with hyperfine where it is
//   installed: node's own process start would be counted otherwise);
// - the time from opening the page to ready (its 変換 button enabled) and to every worker ready
//   (its cores warmed up, before which a run is converted by fewer): served, from disk, and served
//   from its service worker's cache with the browser offline;
// - the 300,000-entity drawing of jww_io_bench --make: its time in the page and the page's peak
//   memory (the renderer process, where the page and its workers live, and the browser's own
//   process) against the command line's time and peak memory;
// - the page's size, plain and compressed.
//
// The page takes the machine's cores as the browser tells them; on a machine whose processes may
// use fewer cores than it has (a container's share), the browser tells them all, so the page is
// told the cores this process may use, as a user's machine tells its own (or N, with --cores).
//
// With --compare DIST, the pages built in DIST (another build, as before a change) are measured in
// the same turns; with --made ENTITIES, the batch is of drawings that jww_io_bench --make writes,
// each of that many entities, instead of the real ones and the fixtures.
//
// usage: node bench/web_page_bench.js [COUNT [ROUNDS]] [--compare DIST] [--made ENTITIES] [--cores N]
//        (after scripts/build-web.sh and the normal build, which builds jww_io_bench)
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const w = require('../tests/web/support');

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : null;
};
const compared = option('--compare');
const compare = compared ? path.resolve(compared) : null;
const made = Number(option('--made') || 0);
// The cores this process may use: nproc counts a container's share of the processor, which
// the browser does not.
const cores = Number(option('--cores')) || (() => {
  const nproc = childProcess.spawnSync('nproc', { encoding: 'utf8' });
  return nproc.status === 0 ? Number(nproc.stdout.trim()) : os.availableParallelism();
})();
const count = Number(args[0] || 72);
const rounds = Number(args[1] || 5);

// COUNT drawings under names of their own: the real and fixture drawings that convert, in turn;
// or, with --made ENTITIES, drawings of that many entities that jww_io_bench makes.
function drawings() {
  const folder = w.tempFolder('bench');
  let sources;
  if (made > 0) {
    sources = [path.join(folder, `made-${made}.jww`)];
    childProcess.execFileSync(w.ioBench, ['--make', sources[0], String(made)]);
  } else {
    const good = w.cliOutputs(w.drawings()).outputs;
    sources = w.drawings().filter((f) => good.has(path.basename(f)));
  }
  const files = [];
  for (let i = 0; i < count; i++) {
    const f = path.join(folder, `${String(i).padStart(3, '0')}-${path.basename(sources[i % sources.length])}`);
    fs.copyFileSync(sources[i % sources.length], f);
    files.push(f);
  }
  return { folder, files };
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (since) => Number(process.hrtime.bigint() - since) / 1e6;
const fixed = (v, unit) => v.toFixed(unit === 'x' ? 2 : 0);
const line = (label, values, unit) => console.log(`${label}: median ${fixed(median(values), unit)} ${unit} (${values.map((v) => fixed(v, unit)).join(', ')})`);

// The command line's median over ROUNDS runs, in milliseconds.
function timeCli(argv) {
  const hyperfine = childProcess.spawnSync('hyperfine', ['--version']);
  if (hyperfine.status === 0) {
    const json = path.join(w.tempFolder('hyperfine'), 'times.json');
    const command = [w.cli, ...argv].map((a) => `'${a.replace(/'/g, "'\\''")}'`).join(' ');
    childProcess.execFileSync('hyperfine', ['-N', '--warmup', '1', '--runs', String(rounds), '--export-json', json, command], { stdio: 'ignore' });
    return JSON.parse(fs.readFileSync(json, 'utf8')).results[0].times.map((s) => s * 1000);
  }
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const started = process.hrtime.bigint();
    childProcess.execFileSync(w.cli, argv, { stdio: 'ignore' });
    times.push(ms(started));
  }
  return times;
}

// The command line's time and peak memory (GNU time) for one drawing.
function cliLarge(file) {
  const out = w.tempFolder('bench-cli');
  const report = path.join(out, 'time.txt');
  const started = process.hrtime.bigint();
  childProcess.execFileSync('/usr/bin/time', ['-f', '%M', '-o', report, w.cli, 'convert', '--dest', out, file], { stdio: 'ignore' });
  const took = ms(started);
  const kib = Number(fs.readFileSync(report, 'utf8').trim().split('\n').pop());
  fs.rmSync(out, { recursive: true, force: true });
  return { ms: took, mib: kib / 1024 };
}

// What the page is timed by: the click on 変換, the status line's end text, the zip's download.
function timeTheRun() {
  window.confirm = () => true;
  const t = (window.quorrinBench = { click: 0, done: 0, download: 0 });
  document.addEventListener('click', (e) => { if (e.target.id === 'convert') t.click = performance.now(); }, true);
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) t.download = performance.now();
    return click.call(this);
  };
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      if (/^(変換完了|変換を中断しました)/.test(document.getElementById('status').textContent)) t.done = performance.now();
    }).observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
  });
}

async function open(browser, url, downloads) {
  return w.openPage(browser, url, downloads, async (p) => {
    await w.emulate(p, { cores });
    await p.evaluateOnNewDocument(timeTheRun);
  });
}

// One batch in a fresh page: {ms, coreMs (the report's seconds, summed), jobs}.
async function batch(browser, url, files) {
  const downloads = w.tempFolder('bench-dl');
  const page = await open(browser, url, downloads);
  await (await page.$('input[type=file]')).uploadFile(...files);
  await page.evaluate(() => { window.quorrinBench.done = 0; window.quorrinBench.download = 0; });
  await page.click('#convert');
  await page.waitForFunction(() => window.quorrinBench.done > 0 && window.quorrinBench.download > 0, { timeout: 240000, polling: 50 });
  const t = await page.evaluate(() => window.quorrinBench);
  const status = await w.status(page);
  if (status !== `変換完了(${files.length})`) throw new Error(`${url}: ${status}`);
  const report = JSON.parse(w.readZip(await w.waitForZip(downloads, 5)).get('quorrin-report.json').toString('utf8'));
  await page.close();
  fs.rmSync(downloads, { recursive: true, force: true });
  return { ms: Math.max(t.done, t.download) - t.click, coreMs: report.files.reduce((n, f) => n + (f.seconds || 0), 0) * 1000, jobs: report.jobs };
}

// Peak resident memory of Chromium's processes since they started, in MiB: the largest renderer's
// and the browser's own.
async function chromiumPeaks(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const peak = (pid) => {
    try {
      return Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
    } catch {
      return 0;
    }
  };
  const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => peak(p.id));
  const own = processInfo.filter((p) => p.type === 'browser').map((p) => peak(p.id));
  return { renderer: Math.max(0, ...renderers), browser: Math.max(0, ...own) };
}

// The large drawing in a browser of its own (its peaks are this page's alone): the time from 変換
// to done, and the peaks; and an idle page's, for comparison.
async function large(url, file) {
  const browser = await w.launch();
  try {
    const downloads = w.tempFolder('bench-dl');
    const page = await open(browser, url, downloads);
    const idle = await chromiumPeaks(browser);
    await (await page.$('input[type=file]')).uploadFile(file);
    await page.click('#convert');
    await page.waitForFunction(() => window.quorrinBench.done > 0 && window.quorrinBench.download > 0, { timeout: 240000, polling: 50 });
    const t = await page.evaluate(() => window.quorrinBench);
    await w.waitForZip(downloads, 5);
    const status = await w.status(page);
    if (status !== '変換完了(1)') throw new Error(`${url}: ${status}`);
    const peaks = await chromiumPeaks(browser);
    fs.rmSync(downloads, { recursive: true, force: true });
    return { ms: Math.max(t.done, t.download) - t.click, idle, peaks };
  } finally {
    await w.close(browser);
  }
}

// The time to ready, from the service worker's cache with the browser offline: a first visit
// keeps the page, and a fresh page then opens it offline.
async function readyOffline(browser, url) {
  const first = await open(browser, url, w.tempFolder('bench-dl'));
  await first.close();
  const page = await browser.newPage();
  await w.emulate(page, { cores });
  await page.setOfflineMode(true);
  const started = process.hrtime.bigint();
  await page.goto(url);
  await page.waitForSelector('#convert:not([disabled])', { timeout: 20000 });
  const took = ms(started);
  if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) throw new Error('not from the service worker');
  await page.close();
  return took;
}

async function main() {
  const { folder, files } = drawings();
  const bytes = files.reduce((n, f) => n + fs.statSync(f).size, 0);
  console.log(`${files.length} drawings, ${(bytes / 1e6).toFixed(1)} MB; ${rounds} rounds; the page told of ${cores} cores`);

  const builds = { '': w.dist };
  if (compare) builds[' (compared)'] = compare;
  const servers = {};
  const pages = {};
  for (const [tag, dist] of Object.entries(builds)) {
    servers[tag] = await w.serve(path.join(dist, 'quorrin-web'));
    pages[`served page${tag}`] = servers[tag].url;
    pages[`one-file page from disk${tag}`] = 'file://' + path.join(dist, 'quorrin-web.html');
  }

  const browser = await w.launch();
  const ready = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
  const allReady = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
  for (let i = 0; i < rounds; i++) {
    for (const [kind, url] of Object.entries(pages)) {
      const page = await open(browser, url, w.tempFolder('bench-dl'));
      ready[kind].push(page.readyMs);
      allReady[kind].push(page.allReadyMs);
      await page.close();
    }
  }
  const offline = [];
  for (let i = 0; i < rounds; i++) offline.push(await readyOffline(browser, servers[''].url));

  const times = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
  const coreTimes = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
  const jobs = {};
  for (let i = 0; i < rounds; i++) {
    for (const [kind, url] of Object.entries(pages)) {
      const got = await batch(browser, url, files);
      times[kind].push(got.ms);
      coreTimes[kind].push(got.coreMs);
      jobs[kind] = got.jobs;
    }
  }
  await w.close(browser);
  const out = w.tempFolder('bench-cli');
  const cli2 = timeCli(['convert', '--jobs', '2', '--dest', out, ...files]);
  const cli1 = timeCli(['convert', '--jobs', '1', '--dest', out, ...files]);
  fs.rmSync(out, { recursive: true, force: true });

  line('quorrin-cli convert --jobs 2', cli2, 'ms');
  line('quorrin-cli convert --jobs 1', cli1, 'ms');
  for (const kind of Object.keys(pages)) {
    line(`${kind}, from 変換 to 変換完了 with the zip (${jobs[kind] || 1} workers)`, times[kind], 'ms');
    console.log(`  / --jobs 2: ${(median(times[kind]) / median(cli2)).toFixed(2)} x; / --jobs 1: ${(median(times[kind]) / median(cli1)).toFixed(2)} x; ` +
      `the core's own time, summed over the drawings: median ${median(coreTimes[kind]).toFixed(0)} ms`);
  }
  for (const kind of Object.keys(pages)) {
    line(`${kind}: ready after opening`, ready[kind], 'ms');
    line(`${kind}: every worker ready after opening`, allReady[kind], 'ms');
  }
  line('served page: ready after opening, from its service worker\'s cache, offline', offline, 'ms');

  if (fs.existsSync(w.ioBench)) {
    const made = path.join(folder, 'large-300000.jww');
    childProcess.execFileSync(w.ioBench, ['--make', made, '300000']);
    console.log(`the 300,000-entity drawing: ${(fs.statSync(made).size / 2 ** 20).toFixed(1)} MiB`);
    const cliRuns = [];
    for (let i = 0; i < rounds; i++) cliRuns.push(cliLarge(made));
    line('  quorrin-cli convert: time', cliRuns.map((r) => r.ms), 'ms');
    line('  quorrin-cli convert: peak memory', cliRuns.map((r) => r.mib), 'MiB');
    for (const [tag, server] of Object.entries(servers)) {
      const runs = [];
      for (let i = 0; i < Math.min(rounds, 3); i++) runs.push(await large(server.url, made));
      line(`  served page${tag}: from 変換 to 変換完了 with the zip`, runs.map((r) => r.ms), 'ms');
      line(`  served page${tag}: peak memory of its renderer (idle page before: median ${median(runs.map((r) => r.idle.renderer)).toFixed(0)} MiB)`,
        runs.map((r) => r.peaks.renderer), 'MiB');
      line(`  served page${tag}: peak memory of the browser's own process`, runs.map((r) => r.peaks.browser), 'MiB');
    }
  } else {
    console.log(`no ${w.ioBench}: the large drawing is not measured`);
  }
  for (const server of Object.values(servers)) await server.close();

  const served = path.join(w.dist, 'quorrin-web');
  const parts = fs.readdirSync(served).map((n) => fs.readFileSync(path.join(served, n)));
  const all = Buffer.concat(parts);
  const gzip = parts.reduce((n, p) => n + zlib.gzipSync(p, { level: 9 }).length, 0);
  const brotli = parts.reduce((n, p) => n + zlib.brotliCompressSync(p).length, 0);
  console.log(`page size: ${(all.length / 1024).toFixed(0)} KiB; gzip ${(gzip / 1024).toFixed(0)} KiB; brotli ${(brotli / 1024).toFixed(0)} KiB`);
  const one = fs.readFileSync(path.join(w.dist, 'quorrin-web.html'));
  console.log(`one-file page: ${(one.length / 1024).toFixed(0)} KiB; gzip ${(zlib.gzipSync(one, { level: 9 }).length / 1024).toFixed(0)} KiB`);
  fs.rmSync(folder, { recursive: true, force: true });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
