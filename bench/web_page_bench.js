#!/usr/bin/env node
// The page against the command line: COUNT drawings converted by `quorrin-cli convert --jobs 1`,
// by the one-file page opened from disk and by the page served over HTTP, in headless Chromium,
// in turns, ROUNDS times (the machine may be shared: the medians are what counts); the time from
// opening the page to ready (its 変換 button enabled: the core is compiled and takes drawings),
// served and from disk in turns; the page's size, plain and compressed. Each page is opened
// afresh, as a user opens it. A benchmark, not a test: it prints what it measured.
//
// usage: node bench/web_page_bench.js [COUNT [ROUNDS]]   (after scripts/build-web.sh and the normal build)
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const w = require('../tests/web/support');

const count = Number(process.argv[2] || 240);
const rounds = Number(process.argv[3] || 5);

// COUNT drawings under names of their own: the real and fixture drawings that convert, in turn.
function drawings() {
  const folder = w.tempFolder('bench');
  const good = w.cliOutputs(w.drawings()).outputs;
  const sources = w.drawings().filter((f) => good.has(path.basename(f)));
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
const line = (label, values, unit) => console.log(`${label}: median ${median(values).toFixed(unit === 'x' ? 2 : 0)} ${unit} (${values.map((v) => v.toFixed(unit === 'x' ? 2 : 0)).join(', ')})`);

async function main() {
  const { folder, files } = drawings();
  const bytes = files.reduce((n, f) => n + fs.statSync(f).size, 0);
  console.log(`${files.length} drawings, ${(bytes / 1e6).toFixed(1)} MB; ${rounds} rounds`);

  const browser = await w.launch();
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  const pages = { 'one-file page from disk': 'file://' + path.join(w.dist, 'quorrin-web.html'), 'served page': server.url };

  const ready = { 'one-file page from disk': [], 'served page': [] };
  for (let i = 0; i < rounds; i++) {
    for (const [kind, url] of Object.entries(pages)) {
      const page = await w.openPage(browser, url, w.tempFolder('bench-dl'));
      ready[kind].push(page.readyMs);
      await page.close();
    }
  }

  const times = { cli: [], 'one-file page from disk': [], 'served page': [] };
  const ratios = { 'one-file page from disk': [], 'served page': [] };
  for (let i = 0; i < rounds; i++) {
    const out = w.tempFolder('bench-cli');
    const started = process.hrtime.bigint();
    childProcess.execFileSync(w.cli, ['convert', '--jobs', '1', '--dest', out, ...files], { stdio: 'ignore' });
    const cli = ms(started);
    times.cli.push(cli);
    fs.rmSync(out, { recursive: true, force: true });
    for (const [kind, url] of Object.entries(pages)) {
      const downloads = w.tempFolder('bench-dl');
      const page = await w.openPage(browser, url, downloads);
      const input = await page.$('input[type=file]');
      await input.uploadFile(...files);
      const started = process.hrtime.bigint();
      const status = await w.convert(page, []);
      await w.waitForZip(downloads, 5);
      const took = ms(started);
      if (status !== `変換完了(${files.length})`) throw new Error(`${kind}: ${status}`);
      times[kind].push(took);
      ratios[kind].push(took / cli);
      await page.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  }
  await w.close(browser);
  await server.close();

  line('quorrin-cli convert --jobs 1', times.cli, 'ms');
  for (const kind of Object.keys(pages)) {
    line(`${kind}, from 変換 to the zip downloaded`, times[kind], 'ms');
    line(`${kind} / the command line`, ratios[kind], 'x');
  }
  for (const kind of Object.keys(pages)) line(`${kind}: ready after opening`, ready[kind], 'ms');

  const parts = ['index.html', 'quorrin-web.css', 'quorrin-web.js', 'quorrin-worker.js', 'quorrin-core.wasm'].map((n) => fs.readFileSync(path.join(w.dist, 'quorrin-web', n)));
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
