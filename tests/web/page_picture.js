#!/usr/bin/env node
// The picture of the page for the README, taken by the headless browser: drawings listed, a run
// done, the preview of the first shown.
//
// usage: node tests/web/page_picture.js OUT.png DRAWING...
'use strict';

const fs = require('node:fs');
const w = require('./support');

async function main() {
  const [out, ...drawings] = process.argv.slice(2);
  const browser = await w.launch();
  try {
    const page = await w.openPage(browser, 'file://' + require('node:path').join(w.dist, 'quorrin-web.html'), w.tempFolder('picture'));
    await page.setViewport({ width: 920, height: 900, deviceScaleFactor: 1 });
    await w.convert(page, drawings);
    await page.evaluate(() => { document.getElementById('list').selectedIndex = 0; });
    await page.click('#show-preview');
    await page.waitForSelector('#preview:not([hidden])');
    const window = await page.$('#window');
    fs.writeFileSync(out, await window.screenshot({ type: 'png' }));
  } finally {
    await w.close(browser);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
