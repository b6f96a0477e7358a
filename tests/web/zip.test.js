// The page's zip (page/zip.js), read back by Python's zipfile: the classic records for a zip the
// 32-bit fields hold, the ZIP64 ones where sizes, offsets or the number of files would not fit.
// The limits are lowered to a few bytes and files here, so that the ZIP64 records are written for
// small files rather than for 4 GiB of them.
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const vm = require('node:vm');
const w = require('./support');

const page = path.join(w.project, 'src', 'web', 'page');
const context = vm.createContext({ TextEncoder, Blob, Uint32Array });
for (const name of ['crc32.js', 'zip.js']) vm.runInContext(fs.readFileSync(path.join(page, name), 'utf8'), context, { filename: name });

// What Python's zipfile reads in the zip: its files' names and bytes, checked against their CRC-32.
function readWithPython(zip) {
  const file = path.join(w.tempFolder('zip'), 'test.zip');
  fs.writeFileSync(file, zip);
  const script = [
    'import json, sys, zipfile',
    'z = zipfile.ZipFile(sys.argv[1])',
    'assert z.testzip() is None',
    'print(json.dumps([[i.filename, z.read(i).hex(), i.file_size] for i in z.infolist()]))',
  ].join('\n');
  const read = childProcess.spawnSync('python3', ['-c', script, file], { encoding: 'utf8' });
  assert.strictEqual(read.status, 0, read.stderr);
  return JSON.parse(read.stdout);
}

test('a zip of any size reads back whole, with the ZIP64 records where the classic ones fall short', async () => {
  const encoder = new TextEncoder();
  // Bytes, or Blobs as the page keeps its drawings.
  const files = ['a.jww', '図面 (2).jww', 'quorrin-report.json', 'empty.jww'].map((name, i) => {
    const bytes = encoder.encode(name.repeat(i * 40));
    return { name, bytes, data: i % 2 ? new Blob([bytes]) : bytes, crc: context.crc32(bytes) };
  });
  const cases = [
    { what: 'the classic records', limits: undefined, zip64: false },
    { what: 'sizes and offsets beyond the limit', limits: { bytes: 100, count: 0xfffe }, zip64: true },
    { what: 'more files than the limit', limits: { bytes: 0xfffffffe, count: 2 }, zip64: true },
  ];
  for (const c of cases) {
    const zip = Buffer.from(await context.makeZip(files, c.limits).arrayBuffer());
    assert.strictEqual(zip.includes(Buffer.from([0x50, 0x4b, 0x06, 0x06])), c.zip64, `${c.what}: ZIP64 end record`);
    const read = readWithPython(zip);
    assert.deepStrictEqual(read, files.map((f) => [f.name, Buffer.from(f.bytes).toString('hex'), f.bytes.length]), c.what);
    if (!c.zip64) assert.deepStrictEqual([...w.readZip(zip).keys()], files.map((f) => f.name), 'the tests\' own reader reads it too');
  }
});
