// The page's workers: one, two or four convert the same drawings to the same bytes, in the list's
// order; a drawing as large as the 300,000-entity drawing of the benchmarks converts; one too
// large for the page's memory fails in its own line with the reason, and the page goes on.
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const w = require('./support');

const files = w.drawings();
const bundled = path.join(w.project, 'samples', 'part-figures.jww');
let browser;
let server;
let cli;

before(async () => {
  assert.ok(fs.existsSync(path.join(w.dist, 'quorrin-web', 'index.html')), `no page in ${w.dist}: run scripts/build-web.sh`);
  cli = w.cliOutputs(files);
  browser = await w.launch();
  server = await w.serve(path.join(w.dist, 'quorrin-web'));
});
after(async () => {
  if (browser) await w.close(browser);
  if (server) await server.close();
});

// The report without what differs from run to run: the times, and the number of workers.
function steady(report) {
  const r = JSON.parse(report);
  delete r.jobs;
  for (const f of r.files) {
    delete f.seconds;
    delete f.checkSeconds;
  }
  return r;
}

test('one, two or four workers: the same drawings in the zip, in the list order, and the same report', async () => {
  // The list holds every drawing, a file listed twice and a name that is not .jww among them.
  const folder = w.tempFolder('pool');
  const notes = path.join(folder, 'notes.txt');
  fs.writeFileSync(notes, 'not a drawing');
  const list = [...files.slice(0, 5), notes, bundled, ...files.slice(5)];
  const runs = [];
  for (const cores of [1, 2, 4]) {
    const downloads = w.tempFolder('downloads');
    const page = await w.openPage(browser, server.url, downloads, (p) => w.emulate(p, { cores }));
    const text = await w.convert(page, list);
    const zip = w.readZip(await w.waitForZip(downloads));
    const report = zip.get('quorrin-report.json').toString('utf8');
    runs.push({ cores, text, zip, report });
    assert.strictEqual(JSON.parse(report).jobs, cores, `${cores} cores: as many workers at work`);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  }
  const [one, ...others] = runs;
  assert.match(one.text, /^変換完了\(\d+\) 失敗\(\d+\)$/);
  // Each drawing the command line converts, once, in the list's order, then the report.
  const names = [...new Set(list.map((f) => path.basename(f)))].filter((n) => cli.outputs.has(n));
  assert.deepStrictEqual([...one.zip.keys()], [...names, 'quorrin-report.json']);
  for (const name of names) assert.ok(one.zip.get(name).equals(cli.outputs.get(name)), `${name}: not the command line's bytes`);
  for (const r of others) {
    assert.strictEqual(r.text, one.text, `${r.cores} workers`);
    assert.deepStrictEqual([...r.zip.keys()], [...one.zip.keys()], `${r.cores} workers: the zip's order`);
    for (const name of names) assert.ok(r.zip.get(name).equals(one.zip.get(name)), `${r.cores} workers: ${name}`);
    assert.deepStrictEqual(steady(r.report), steady(one.report), `${r.cores} workers: the report`);
  }
  const outcomes = steady(one.report).files.map((f) => [path.basename(f.source), f.outcome]);
  assert.deepStrictEqual(outcomes.slice(5, 7), [['notes.txt', 'not a .jww file'], ['part-figures.jww', 'converted']]);
  assert.deepStrictEqual(outcomes[outcomes.length - 1], ['part-figures.jww', 'listed twice']);
});

// The drawing of the benchmarks (bench/jww_io_bench.cpp), made from the byte layouts.
function largeDrawing(entities) {
  const made = path.join(w.tempFolder('large'), `made-${entities}.jww`);
  const result = childProcess.spawnSync(w.ioBench, ['--make', made, String(entities)]);
  assert.strictEqual(result.status, 0, `${w.ioBench} --make: ${result.stderr}`);
  return made;
}

test('a drawing of 300,000 entities converts, to the command line\'s bytes', async (t) => {
  if (!fs.existsSync(w.ioBench)) return t.skip(`no ${w.ioBench} to make the drawing with (the benchmarks are not built)`);
  const large = largeDrawing(300000);
  const theirs = w.cliOutputs([large]).outputs.get(path.basename(large));
  assert.ok(theirs, 'the command line converts it');
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, server.url, downloads);
  assert.strictEqual(await w.convert(page, [large, bundled]), '変換完了(2)');
  const zip = w.readZip(await w.waitForZip(downloads));
  assert.ok(zip.get(path.basename(large)).equals(theirs), 'the large drawing: not the command line\'s bytes');
  assert.ok(zip.get('part-figures.jww').equals(cli.outputs.get('part-figures.jww')));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A machine that says it has 256 MB (the least a browser says): the page's cores may take 128 MiB
// together, less than a drawing of 1,000,000 entities needs, and less than the bytes of a file of
// 130 MiB (zeros, never read as a drawing: there is no room to hand them to the core).
test('a drawing too large for the page\'s memory fails in its line with the reason, and the next converts', async (t) => {
  if (!fs.existsSync(w.ioBench)) return t.skip(`no ${w.ioBench} to make the drawing with (the benchmarks are not built)`);
  const large = largeDrawing(1000000);
  const huge = path.join(w.tempFolder('huge'), 'huge.jww');
  fs.writeFileSync(huge, '');
  fs.truncateSync(huge, 130 * 2 ** 20);
  const small = files.filter((f) => /seed-every-kind-v700|v700-unicode-strings/.test(f));
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, server.url, downloads, (p) => w.emulate(p, { deviceMemory: 0.25 }));
  assert.strictEqual(await w.convert(page, [large, small[0], huge, ...small.slice(1)]), `変換完了(${2 + small.length}) 失敗(2)`);
  const lines = await page.$$eval('#progress-list li', (lis) => lis.map((li) => ({ failed: li.classList.contains('failed'), text: li.textContent })));
  assert.deepStrictEqual(lines.map((l) => l.failed), [true, false, true, ...small.slice(1).map(() => false)], JSON.stringify(lines));
  for (const l of [lines[0], lines[2]]) assert.ok(l.text.includes('図面が大きすぎて、使えるメモリーに収まりません'), l.text);
  const zip = w.readZip(await w.waitForZip(downloads));
  assert.deepStrictEqual([...zip.keys()], [...small.map((f) => path.basename(f)), 'quorrin-report.json'], 'nothing of the drawings too large in the zip');
  for (const f of small) assert.ok(zip.get(path.basename(f)).equals(cli.outputs.get(path.basename(f))), f);
  const report = JSON.parse(zip.get('quorrin-report.json').toString('utf8')).files;
  for (const failed of [report[0], report[2]]) assert.strictEqual(failed.failure, 'no-memory', JSON.stringify(failed));

  // The page goes on: another run, the worker whose memory ran out made anew.
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads);
  await page.click('#clear');
  assert.strictEqual(await w.convert(page, [bundled, ...small]), `変換完了(${1 + small.length})`);
  const again = w.readZip(await w.waitForZip(downloads));
  assert.ok(again.get('part-figures.jww').equals(cli.outputs.get('part-figures.jww')));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
