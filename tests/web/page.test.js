// The page end to end in Debian's Chromium, headless: the drawings it converts are byte for byte
// those of the Linux command line; failures are shown; nothing is requested once it has loaded;
// the preview draws; the one-file page works from disk; Esc stops a run.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const w = require('./support');

const files = w.drawings();
const bundled = path.join(w.project, 'samples', 'part-figures.jww');
let browser;
let cli;

before(async () => {
  assert.ok(fs.existsSync(path.join(w.dist, 'quorrin-web', 'index.html')), `no page in ${w.dist}: run scripts/build-web.sh`);
  assert.ok(fs.existsSync(w.cli), `no command line at ${w.cli}`);
  cli = w.cliOutputs(files);
  browser = await w.launch();
});
after(async () => {
  if (browser) await w.close(browser);
});

// Every drawing of the run: converted by both to the same bytes, or failed in both, shown as failed.
function expectSameAsCommandLine(zip, report, names) {
  const cliByName = new Map(cli.report.files.map((f) => [path.basename(f.source), f]));
  for (const name of names) {
    const theirs = cliByName.get(name);
    assert.ok(theirs, `${name}: in the command line's report`);
    const ours = report.files.find((f) => path.basename(f.source) === name);
    assert.ok(ours, `${name}: in the page's report`);
    assert.strictEqual(ours.outcome, theirs.outcome, `${name}: outcome`);
    if (theirs.outcome === 'converted') {
      assert.ok(zip.has(name), `${name}: in the zip`);
      assert.ok(zip.get(name).equals(cli.outputs.get(name)), `${name}: the page's output differs from the command line's`);
    } else {
      assert.ok(!zip.has(name), `${name}: failed, yet in the zip`);
    }
  }
}

describe('the page served by a static web server', () => {
  let server;
  let page;
  let downloads;
  before(async () => {
    server = await w.serve(path.join(w.dist, 'quorrin-web'));
    downloads = w.tempFolder('downloads');
    page = await w.openPage(browser, server.url, downloads);
  });
  after(async () => {
    await page.close();
    await server.close();
  });

  test('converts every drawing to the bytes the Linux command line writes, shows failures, asks for nothing', async () => {
    const requested = [];
    page.on('request', (r) => requested.push(r.url()));
    const served = server.requests.length;

    const text = await w.convert(page, files);
    const zip = w.readZip(await w.waitForZip(downloads));
    const report = JSON.parse(zip.get('quorrin-report.json').toString('utf8'));
    const names = files.map((f) => path.basename(f));
    expectSameAsCommandLine(zip, report, names);

    const failed = cli.report.files.filter((f) => f.outcome !== 'converted').map((f) => path.basename(f.source));
    assert.ok(failed.includes('not-a-drawing.jww') || !fs.existsSync(path.join(path.dirname(files[0]), 'not-a-drawing.jww')));
    assert.ok(failed.some((n) => n.startsWith('found-damaged')), 'the fixtures hold damaged drawings');
    assert.strictEqual(text, `変換完了(${files.length}) 失敗(${failed.length})`);
    const shownFailed = await page.$$eval('#progress-list li.failed', (lis) => lis.map((li) => li.firstChild.textContent));
    assert.deepStrictEqual(shownFailed.sort(), failed.sort());
    for (const reason of await page.$$eval('#progress-list li.failed .reason', (s) => s.map((e) => e.textContent))) assert.ok(reason.length > 0);
    assert.strictEqual(report.converted, files.length - failed.length);

    // A drawing converted with part figures left as blocks (seventeen of them, or one placed from
    // inside another) counts as converted and has the windows' note under it: how many, and why.
    const notes = new Map();
    for (const f of cli.report.files) {
      if (f.outcome !== 'converted') continue;
      const count = (keep) => f.partFigures.filter(keep).length;
      const texts = [];
      const beyond = count((p) => p.fate === 'notDissolvedLimit');
      if (beyond) texts.push(`部品図形 ${beyond} 個は分解していません(1図面に15個まで)`);
      const noMemory = count((p) => p.storageFailed);
      if (noMemory) texts.push(`部品図形 ${noMemory} 個は一部の配置がブロックのままです(メモリ不足)`);
      const nested = count((p) => p.fate === 'keptTopLevelInsert' && !p.storageFailed);
      if (nested) texts.push(`部品図形 ${nested} 個は一部の配置がブロックのままです(別の部品図形の中の配置)`);
      if (texts.length) notes.set(path.basename(f.source), texts.join('、'));
    }
    assert.strictEqual(notes.get('seed-seventeen-figures.jww'), '部品図形 2 個は分解していません(1図面に15個まで)');
    const shownNotes = await page.$$eval('#progress-list li.noted', (lis) => lis.map((li) => [li.firstChild.textContent, li.querySelector('.reason').textContent]));
    assert.deepStrictEqual(new Map(shownNotes), notes);

    // The preview of the bundled sample: both pictures drawn.
    await page.select('#list', String(files.indexOf(bundled)));
    await page.evaluate((i) => { const list = document.getElementById('list'); list.selectedIndex = i; }, files.indexOf(bundled));
    await page.click('#show-preview');
    await page.waitForSelector('#preview:not([hidden])');
    for (const id of ['before', 'after']) {
      const inked = await page.$eval(`#${id}`, (c) => {
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] < 200 || d[i + 1] < 200 || d[i + 2] < 200) n++;
        return n;
      });
      assert.ok(inked > 200, `the ${id} picture has ${inked} inked pixels`);
    }

    // After loading, neither the page nor its worker asked anything of the network, and the
    // page's policy refuses it when asked.
    assert.deepStrictEqual(requested, []);
    assert.strictEqual(server.requests.length, served);
    const refused = await page.evaluate((url) => fetch(url).then(() => 'fetched', (e) => 'refused'), server.url + 'probe');
    assert.strictEqual(refused, 'refused');
    assert.strictEqual(server.requests.length, served);
    assert.deepStrictEqual(page.errors, []);
  });
});

test('the one-file page opened from disk converts', async () => {
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, 'file://' + path.join(w.dist, 'quorrin-web.html'), downloads);
  const some = files.filter((f) => /part-figures|v700|seed-every-kind-v700|seed-bound-image/.test(f));
  const text = await w.convert(page, some);
  assert.strictEqual(text, `変換完了(${some.length})`);
  const zip = w.readZip(await w.waitForZip(downloads));
  const report = JSON.parse(zip.get('quorrin-report.json').toString('utf8'));
  expectSameAsCommandLine(zip, report, some.map((f) => path.basename(f)));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a file listed twice is converted once, a file not named .jww is noted, each in its place in the report', async () => {
  const folder = w.tempFolder('listed');
  const notes = path.join(folder, 'notes.txt');
  fs.writeFileSync(notes, 'not a drawing');
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, 'file://' + path.join(w.dist, 'quorrin-web.html'), downloads);
  const text = await w.convert(page, [bundled, notes, bundled]);
  assert.match(text, /^変換完了\(\d+\)$/);
  const zip = w.readZip(await w.waitForZip(downloads));
  assert.deepStrictEqual([...zip.keys()].sort(), ['part-figures.jww', 'quorrin-report.json']);
  assert.ok(zip.get('part-figures.jww').equals(cli.outputs.get('part-figures.jww')));
  const report = JSON.parse(zip.get('quorrin-report.json').toString('utf8'));
  assert.deepStrictEqual(report.files.map((f) => [path.basename(f.source), f.outcome]),
    [['part-figures.jww', 'converted'], ['notes.txt', 'not a .jww file'], ['part-figures.jww', 'listed twice']]);
  assert.strictEqual(report.converted, 1);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('Esc stops the run after the drawing under way', async () => {
  // Enough drawings that the run still goes on when Esc arrives, however many workers convert them.
  const folder = w.tempFolder('many');
  const many = [];
  for (let i = 0; i < 1500; i++) {
    const f = path.join(folder, `copy-${String(i).padStart(4, '0')}.jww`);
    fs.copyFileSync(bundled, f);
    many.push(f);
  }
  const downloads = w.tempFolder('downloads');
  const page = await w.openPage(browser, 'file://' + path.join(w.dist, 'quorrin-web.html'), downloads);
  const text = await w.convert(page, many, {
    whileRunning: async () => {
      await page.waitForFunction(() => /^変換中\(([3-9]|\d{2,})\//.test(document.querySelector('[role=status]').textContent), { polling: 10 });
      await page.keyboard.press('Escape');
    },
  });
  assert.strictEqual(text, '変換を中断しました(ESC)');
  const zip = w.readZip(await w.waitForZip(downloads));
  const report = JSON.parse(zip.get('quorrin-report.json').toString('utf8'));
  assert.strictEqual(report.stopped, true);
  const converted = report.files.filter((f) => f.outcome === 'converted').length;
  const notReached = report.files.filter((f) => f.outcome === 'not reached').length;
  assert.ok(converted >= 3 && converted < many.length, `${converted} converted before the stop`);
  assert.strictEqual(converted + notReached, many.length);
  assert.strictEqual(zip.size, converted + 1);
  for (const [name, bytes] of zip) if (name.endsWith('.jww')) assert.ok(bytes.equals(cli.outputs.get('part-figures.jww')), name);
  await page.close();
});

// Where the browser lets a page write into a folder, the drawings go back into it by the desktop
// run's rules. The folder here is the page's private one (the origin's file system), handed over
// in place of the folder picker, which a headless browser cannot show.
// The core decides at each drawing's name in its folder: one changed there since it was listed is
// left as it is with its cause's words, its backup not made; the others are replaced.
test('元ファイルのフォルダ: a drawing changed in its folder since it was listed is left as it is, and says why', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const page = await w.openPage(browser, server.url, w.tempFolder('downloads-changed'), (p) =>
    p.evaluateOnNewDocument(() => {
      window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('changed', { create: true });
    }));
  const chosen = files.filter((f) => /part-figures|seed-every-kind-v600/.test(f));
  assert.strictEqual(chosen.length, 2, chosen.join(', '));
  const [kept, changed] = chosen.map((f) => path.basename(f));
  const edited = Buffer.concat([fs.readFileSync(chosen[1]), Buffer.from([1, 2, 3])]);
  await page.evaluate(async (list) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('changed', { create: true });
    for (const [name, b64] of list) {
      const w = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await w.close();
    }
  }, [[kept, fs.readFileSync(chosen[0]).toString('base64')], [changed, edited.toString('base64')]]);
  await page.click('input[name=destination][value=folder]');
  assert.strictEqual(await w.convert(page, chosen), '変換完了(2) 失敗(1)');
  const folder = await page.evaluate(async () => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('changed');
    const out = {};
    for await (const h of dir.values()) out[h.name] = btoa(Array.from(new Uint8Array(await (await h.getFile()).arrayBuffer()), (b) => String.fromCharCode(b)).join(''));
    return out;
  });
  const bytes = (name) => Buffer.from(folder[name], 'base64');
  assert.ok(bytes(kept).equals(cli.outputs.get(kept)), `${kept}: replaced by the command line's bytes`);
  assert.ok(bytes(kept.replace(/\.jww$/, '._JWW')).equals(fs.readFileSync(chosen[0])), `${kept}: its original beside it`);
  assert.ok(bytes(changed).equals(edited), `${changed}: left as it is`);
  assert.ok(!(changed.replace(/\.jww$/, '._JWW') in folder), `${changed}: nothing copied aside`);
  const reasons = await page.$$eval('#progress-list li.failed', (lis) => lis.map((li) => [li.firstChild.textContent, li.querySelector('.reason').textContent]));
  assert.deepStrictEqual(reasons, [[changed, '変換中に図面が書き換えられたため、置き換えていません']]);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('元ファイルのフォルダ: each drawing replaced in its folder, its original kept as ._JWW, kept again on a second run, taken back by 元に戻す', async (t) => {
  const server = await w.serve(path.join(w.dist, 'quorrin-web'));
  t.after(() => server.close());
  const page = await w.openPage(browser, server.url, w.tempFolder('downloads'), (p) =>
    p.evaluateOnNewDocument(() => {
      window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('drawings', { create: true });
    }));
  const chosen = files.filter((f) => /part-figures|seed-every-kind-v600|seed-simple-v351|found-damaged-negative-version|v700-unicode/.test(f));
  const folder = () => page.evaluate(async () => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('drawings', { create: true });
    const out = {};
    for await (const h of dir.values()) {
      const bytes = new Uint8Array(await (await h.getFile()).arrayBuffer());
      out[h.name] = btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
    }
    return out;
  }).then((o) => new Map(Object.entries(o).map(([k, v]) => [k, Buffer.from(v, 'base64')])));
  await page.evaluate(async (list) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('drawings', { create: true });
    for (const [name, b64] of list) {
      const w = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await w.close();
    }
  }, chosen.map((f) => [path.basename(f), fs.readFileSync(f).toString('base64')]));

  await page.click('input[name=destination][value=folder]');
  const failedByCli = chosen.filter((f) => !cli.outputs.has(path.basename(f)));
  assert.strictEqual(failedByCli.length, 1);
  const shown = () => page.$$eval('#progress-list li', (lis) => lis.map((li) => li.textContent).join('\n'));
  const first = await w.convert(page, chosen);
  assert.strictEqual(first, `変換完了(${chosen.length}) 失敗(1)`, await shown());
  const afterFirst = await folder();
  for (const f of chosen) {
    const name = path.basename(f), original = fs.readFileSync(f), backup = name.replace(/\.jww$/, '._JWW');
    const output = cli.outputs.get(name);
    if (!output) {
      assert.ok(afterFirst.get(name).equals(original), `${name}: failed, left as it was`);
      assert.ok(!afterFirst.has(backup), `${name}: failed, no backup`);
    } else if (output.equals(original)) {
      assert.ok(afterFirst.get(name).equals(original) && !afterFirst.has(backup), `${name}: already as converted, nothing written`);
    } else {
      assert.ok(afterFirst.get(name).equals(output), `${name}: replaced by the command line's bytes`);
      assert.ok(afterFirst.get(backup).equals(original), `${name}: the original in ${backup}`);
    }
  }

  // Again, with the drawings as they are now: converted already, so nothing is replaced, and every
  // backup still holds the drawing from before the first run.
  const now = w.tempFolder('again');
  for (const f of chosen) fs.writeFileSync(path.join(now, path.basename(f)), afterFirst.get(path.basename(f)));
  await page.click('#clear');
  const second = await w.convert(page, chosen.map((f) => path.join(now, path.basename(f))));
  assert.strictEqual(second, `変換完了(${chosen.length}) 失敗(1)`, await shown());
  assert.deepStrictEqual([...(await folder())].map(([n, b]) => [n, b.toString('hex')]).sort(), [...afterFirst].map(([n, b]) => [n, b.toString('hex')]).sort());

  // 元に戻す for every listed drawing, one of them edited in the folder since its conversion: the
  // others with a backup come back as they were before the first run and their backups go; the
  // edited one, and those without a backup, stay as they are, each with its reason.
  const withBackup = chosen.map((f) => path.basename(f)).filter((n) => afterFirst.has(n.replace(/\.jww$/, '._JWW')));
  assert.ok(withBackup.length >= 3, withBackup.join(', '));
  const edited = withBackup[0];
  const editedBytes = Buffer.concat([afterFirst.get(edited), Buffer.from([0])]);
  await page.evaluate(async (name, b64) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('drawings');
    const w = await (await dir.getFileHandle(name)).createWritable();
    await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    await w.close();
  }, edited, editedBytes.toString('base64'));
  await page.$eval('[role=status]', (e) => { e.textContent = ''; });
  await page.$$eval('#list option', (os) => os.forEach((o) => { o.selected = true; }));
  await page.click('#restore');
  await page.waitForFunction(() => /^元に戻しました/.test(document.querySelector('[role=status]').textContent), { timeout: 60000, polling: 50 });
  const failedRestores = chosen.length - withBackup.length + 1;
  assert.strictEqual(await w.status(page), `元に戻しました(${withBackup.length - 1}) 失敗(${failedRestores})`, await shown());
  const restored = await folder();
  for (const f of chosen) {
    const name = path.basename(f), backup = name.replace(/\.jww$/, '._JWW');
    if (name === edited) {
      assert.ok(restored.get(name).equals(editedBytes), `${name}: the edit is kept`);
      assert.ok(restored.get(backup).equals(fs.readFileSync(f)), `${name}: its backup is kept`);
    } else {
      assert.ok(restored.get(name).equals(withBackup.includes(name) ? fs.readFileSync(f) : afterFirst.get(name)), `${name}: as before the first run`);
      assert.ok(!restored.has(backup), `${name}: no backup left`);
    }
  }
  const reasons = await page.$$eval('#progress-list li.failed', (lis) => lis.map((li) => [li.firstChild.textContent, li.querySelector('.reason').textContent]));
  assert.strictEqual(reasons.length, failedRestores);
  assert.ok(reasons.some(([n, r]) => n.endsWith(edited) && r === '変換した後に図面が変更されているため、元に戻していません'), JSON.stringify(reasons));
  assert.ok(reasons.some(([, r]) => r === 'バックアップ(._JWW)が無いため、元に戻していません'), JSON.stringify(reasons));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
