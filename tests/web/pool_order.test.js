// The page's pool (page/pool.js) over workers that stand in for the page's, in Node: whichever
// worker finishes first, the page hears of the drawings in the list's order; drawings that need
// more memory than is left wait to be converted alone; a core that fails fails its drawing only,
// its other drawings go to the others and it is made anew; after a stop no drawing is begun.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const vm = require('node:vm');
const w = require('./support');

// A worker of the page's kind: it answers 'start' as the page's does, converts the drawings given
// in their order, each after `delay(index)` turns of the event loop, and fails in `crashOn`.
class StandIn {
  constructor(world) {
    this.world = world;
    this.queue = [];
    this.busy = false;
    this.renewed = 0;
    world.workers.push(this);
  }

  postMessage(m) {
    setImmediate(() => this.take(m));
  }

  terminate() {
    this.ended = true;
  }

  say(m) {
    if (!this.ended) setImmediate(() => this.onmessage({ data: m }));
  }

  take(m) {
    if (m.type === 'start') {
      this.say({ type: 'ready', outcomes: {}, texts: {} });
      this.say({ type: 'warm', module: m.module || 'compiled' });
    } else if (m.type === 'convert') {
      this.queue.push(m);
      this.next();
    } else if (m.type === 'stop') {
      for (const q of this.queue.splice(0)) this.say({ type: 'dropped', index: q.index });
    } else if (m.type === 'renew') {
      this.renewed++;
      this.say({ id: m.id });
    }
  }

  async next() {
    if (this.busy || this.queue.length === 0) return;
    this.busy = true;
    const m = this.queue.shift();
    const world = this.world;
    this.say({ type: 'reached', index: m.index, status: `変換中(${m.n}/${m.count})` });
    world.atOnce.push(++world.underWay);
    world.largestAtOnce.push((world.large += m.size >= world.largeSize ? 1 : 0));
    for (let i = world.delay(m.index); i > 0; i--) await new Promise((ok) => setImmediate(ok));
    world.underWay--;
    world.large -= m.size >= world.largeSize ? 1 : 0;
    if (world.crashOn === m.index) {
      world.crashOn = -1;
      this.say({ type: 'crashed', index: m.index, reason: 'unreachable' });
      this.queue.length = 0;
    } else {
      this.say({ type: 'converted', index: m.index, entry: { failed: false }, record: `{"n":${m.index}}`, outcome: 2, memory: 16 * 2 ** 20 });
    }
    this.busy = false;
    this.next();
  }
}

// The pool in a context of its own, with `cores` and `memory`, over stand-ins.
function pool({ cores, memory, delay = () => 1, crashOn = -1 }) {
  const world = { workers: [], delay, crashOn, underWay: 0, atOnce: [], large: 0, largeSize: 20 * 2 ** 20, largestAtOnce: [] };
  const context = vm.createContext({
    navigator: { hardwareConcurrency: cores },
    setTimeout, setImmediate, Promise, Map, Set, Error, Math,
    ErrorEvent: class {},
    requestAnimationFrame: (f) => setImmediate(f),
  });
  vm.runInContext(fs.readFileSync(path.join(w.project, 'src', 'web', 'page', 'pool.js'), 'utf8') + '\nthis.CorePool = CorePool;', context);
  const first = new StandIn(world);
  first.postMessage({ type: 'start' });
  const p = new context.CorePool(first, () => new StandIn(world), memory);
  return { p, world };
}

const items = (sizes) => sizes.map((size, index) => ({ index, size, n: index + 1, count: sizes.length, file: null, source: `${index}.jww`, target: '' }));

// Converts, noting what the page hears in the order it hears it.
async function convert(p, list, { stopAfter } = {}) {
  const heard = { reached: [], converted: [] };
  await p.allReady;
  const done = p.convert(list, {
    reached: (index) => heard.reached.push(index),
    converted: async (m) => {
      heard.converted.push(m.crashed ? `crashed ${m.index}` : m.index);
      if (heard.converted.length === stopAfter) p.stop();
    },
  });
  return { result: await done, heard };
}

test('the page hears of the drawings in the list\'s order, whichever worker finishes first', async () => {
  // Every third drawing takes long, so that later ones finish before it.
  const { p, world } = pool({ cores: 4, memory: 2 ** 31, delay: (i) => (i % 3 === 0 ? 30 : 1) });
  const list = items(Array(20).fill(1000));
  const { result, heard } = await convert(p, list);
  const all = list.map((i) => i.index);
  assert.deepStrictEqual(heard.reached, all);
  assert.deepStrictEqual(heard.converted, all);
  assert.strictEqual(result.jobs, 4);
  assert.strictEqual(Math.max(...world.atOnce), 4, 'four drawings under way at once');
  assert.strictEqual(result.notReached.size, 0);
});

test('drawings that need more memory than is left are converted alone, and the order holds', async () => {
  const mib = 2 ** 20;
  // 256 MiB for the page: a drawing of 20 MiB needs 216 MiB, one of 1 MiB 26 MiB.
  const { p, world } = pool({ cores: 4, memory: 256 * mib, delay: () => 3 });
  const sizes = [mib, 20 * mib, mib, mib, 20 * mib, 20 * mib, mib];
  const { heard } = await convert(p, items(sizes));
  assert.deepStrictEqual(heard.converted, sizes.map((_, i) => i));
  assert.strictEqual(Math.max(...world.largestAtOnce), 1, 'one large drawing under way at a time');
  assert.ok(Math.max(...world.atOnce) > 1, 'small drawings still several at once');
});

test('a core that fails fails its drawing only: its other drawings go to the others, and it is made anew', async () => {
  const { p, world } = pool({ cores: 3, memory: 2 ** 31, delay: (i) => (i === 4 ? 10 : 2), crashOn: 4 });
  const list = items(Array(12).fill(1000));
  const { result, heard } = await convert(p, list);
  assert.deepStrictEqual(heard.converted, list.map((i) => (i.index === 4 ? 'crashed 4' : i.index)));
  assert.strictEqual(result.notReached.size, 0);
  assert.strictEqual(world.workers.reduce((n, s) => n + s.renewed, 0), 1, 'the failed core is made anew');
  // The pool goes on: a second run converts everything.
  const again = await convert(p, items(Array(6).fill(1000)));
  assert.deepStrictEqual(again.heard.converted, [0, 1, 2, 3, 4, 5]);
});

test('after a stop no drawing is begun; those given out and not begun are not reached', async () => {
  const { p, world } = pool({ cores: 2, memory: 2 ** 31, delay: () => 2 });
  const list = items(Array(40).fill(1000));
  const { result, heard } = await convert(p, list, { stopAfter: 5 });
  const begun = heard.reached.length;
  assert.ok(begun < list.length, `${begun} begun`);
  assert.strictEqual(result.converted.size + result.notReached.size, list.length);
  assert.deepStrictEqual([...result.converted.keys()].sort((a, b) => a - b), heard.reached.slice().sort((a, b) => a - b), 'every drawing begun was finished');
  assert.ok(begun <= 5 + 2 * 2, 'no more than the drawings under way and those read ahead when Esc came');
  assert.strictEqual(world.underWay, 0);
});
