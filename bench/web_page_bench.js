#!/usr/bin/env node
// The page against the command line, in one run: 240 drawings converted in the page in headless
// Chromium and by `quorrin-cli convert --jobs 1`; the time from opening the page to ready; the
// page's size, plain and compressed. A benchmark, not a test: it prints what it measured.
//
// usage: node bench/web_page_bench.js [COUNT]   (after scripts/build-web.sh and the normal build)
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const w = require('../tests/web/support');

const count = Number(process.argv[2] || 240);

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

function seconds(since) {
  return (Number(process.hrtime.bigint() - since) / 1e9).toFixed(2);
}

async function main() {
  const { folder, files } = drawings();
  const bytes = files.reduce((n, f) => n + fs.statSync(f).size, 0);
  console.log(`${files.length} drawings, ${(bytes / 1e6).toFixed(1)} MB`);

  const out = w.tempFolder('bench-cli');
  let started = process.hrtime.bigint();
  childProcess.execFileSync(w.cli, ['convert', '--jobs', '1', '--dest', out, ...files], { stdio: 'ignore' });
  const cliSeconds = seconds(started);
  console.log(`quorrin-cli convert --jobs 1: ${cliSeconds} s`);

  const browser = await w.launch();
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  const readies = [];
  for (let i = 0; i < 3; i++) {
    const page = await w.openPage(browser, server.url, w.tempFolder('bench-dl'));
    readies.push(page.readyMs);
    await page.close();
  }
  const downloads = w.tempFolder('bench-dl');
  const page = await w.openPage(browser, 'file://' + path.join(w.dist, 'quorrin-web.html'), downloads);
  console.log(`page ready after opening: ${readies.join(', ')} ms served; ${page.readyMs} ms as one file from disk`);
  const input = await page.$('input[type=file]');
  await input.uploadFile(...files);
  started = process.hrtime.bigint();
  const status = await w.convert(page, []);
  await w.waitForZip(downloads);
  const pageSeconds = seconds(started);
  console.log(`the page (${status}), to the zip downloaded: ${pageSeconds} s; ${(pageSeconds / cliSeconds).toFixed(2)} x the command line`);
  await w.close(browser);
  await server.close();

  const parts = ['index.html', 'quorrin-web.css', 'quorrin-web.js', 'quorrin-worker.js', 'quorrin-core.wasm'].map((n) => fs.readFileSync(path.join(w.dist, 'quorrin-web', n)));
  const all = Buffer.concat(parts);
  const gzip = parts.reduce((n, p) => n + zlib.gzipSync(p, { level: 9 }).length, 0);
  const brotli = parts.reduce((n, p) => n + zlib.brotliCompressSync(p).length, 0);
  console.log(`page size: ${(all.length / 1024).toFixed(0)} KiB; gzip ${(gzip / 1024).toFixed(0)} KiB; brotli ${(brotli / 1024).toFixed(0)} KiB`);
  const one = fs.readFileSync(path.join(w.dist, 'quorrin-web.html'));
  console.log(`one-file page: ${(one.length / 1024).toFixed(0)} KiB; gzip ${(zlib.gzipSync(one, { level: 9 }).length / 1024).toFixed(0)} KiB`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.rmSync(out, { recursive: true, force: true });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
