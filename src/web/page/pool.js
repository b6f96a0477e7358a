// The pool of workers that convert a run's drawings, each whole drawings with a core of its own
// (page/worker.js): as many as the machine has cores, started as soon as the first (start.js) is
// ready and given the core it compiled, so that nothing is asked of the network afterwards. A run
// uses fewer for fewer drawings, and fewer at once when the drawings are large, so that the
// drawings under way fit in the page's memory (start.js, quorrinMemory). Drawings are given out in
// the list's order, each worker holding the one it converts and the next, which it reads
// meanwhile; what the workers tell of them reaches the page in the list's order, whichever worker
// finishes first, so that the progress list, the zip and the writes into folders keep that order.
// Every worker runs the same core: the bytes are the same whichever converts a drawing.
'use strict';

class CoreWorker {
  constructor(worker, onNews) {
    this.worker = worker;
    this.waiting = new Map();
    this.nextId = 1;
    this.given = [];        // the drawings given to it and not finished, in their order
    this.unsettled = 0;     // drawings finished that the page has not yet taken
    this.renewing = false;  // given nothing more; its core made anew once the page has taken its last
    this.gone = false;
    let warm = null;
    // Its core run a little (with the compiled core, from the first worker).
    this.warm = new Promise((resolve) => { warm = resolve; });
    this.ready = new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        const m = event.data;
        if (m.type === 'ready') return resolve(m);
        if (m.type === 'warm') return warm(m.module || null);
        if (m.type === 'failed') return reject(new Error(m.reason));
        if (m.id === undefined) return onNews(this, m);
        const w = this.waiting.get(m.id);
        this.waiting.delete(m.id);
        if (m.error !== undefined) w.reject(new Error(m.error));
        else w.resolve(m);
      };
      // A worker that dies (its script, or the browser ending it) fails the drawing it was on.
      worker.onerror = (event) => {
        event.preventDefault();
        const reason = event.message || '変換部が止まりました';
        reject(new Error(reason));
        this.dead = true;
        if (this.given.length > 0) onNews(this, { type: 'crashed', index: this.given[0].index, reason });
      };
      // What the first worker said before the page's script took it over (start.js).
      for (const event of worker.early || []) (event instanceof ErrorEvent ? worker.onerror : worker.onmessage)(event);
      worker.early = null;
    });
    this.ready.catch(() => {});
  }

  // A question for the worker, and its answer.
  call(type, message = {}, transfer = []) {
    if (this.gone) return Promise.reject(new Error('変換部が止まりました'));
    return new Promise((resolve, reject) => {
      const id = this.nextId++;
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ ...message, type, id }, transfer);
    });
  }

  // A word to the worker that wants no answer.
  tell(type, message = {}) {
    if (!this.gone) this.worker.postMessage({ ...message, type });
  }

  end() {
    this.gone = true;
    this.worker.terminate();
    for (const w of this.waiting.values()) w.reject(new Error('変換部が止まりました'));
    this.waiting.clear();
  }
}

class CorePool {
  // `first`: the worker started as the page began (start.js), which compiles the core;
  // `startWorker()` starts another; `memory`: the most the page's cores may take together, in bytes.
  constructor(first, startWorker, memory) {
    this.startWorker = startWorker;
    this.memory = memory;
    // As many workers as the machine has cores, and as the memory has room for (a core takes at
    // least 64 MiB of it).
    this.size = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, Math.floor(memory / (64 * 2 ** 20))));
    this.workers = [];
    this.module = null;  // the compiled core, from the first worker
    this.run = null;     // the run under way
    const lead = this.adopt(first);
    this.ready = lead.ready;
    // The others start as soon as the first is ready (while it runs its core a little), so that the
    // page asks nothing of the network once it is ready, and take the core once it has. Each new
    // worker costs the page a few milliseconds: they start one a turn, once the page has been
    // drawn ready.
    let module = null;
    const startOne = () => {
      if (this.workers.length >= this.size) return this.allStarted();
      const worker = startWorker();
      const w = this.adopt(worker);
      w.waitingForCore = true;
      (module ? Promise.resolve(module) : lead.warm).then((m) => {
        worker.postMessage({ type: 'start', memory: this.memory, module: m });
        w.waitingForCore = false;
        if (this.run) this.giveOut();
      });
      setTimeout(startOne);
    };
    let begun = false;
    let allStarted = null;
    const begin = () => {
      if (!begun) startOne();
      begun = true;
    };
    // After the next frame, or soon where none is drawn (a page behind others).
    lead.ready.then(() => {
      requestAnimationFrame(() => setTimeout(begin));
      setTimeout(begin, 100);
    });
    lead.warm.then((m) => {
      module = this.module = m;
    });
    // All of them started and their cores run a little: the number of workers.
    this.allReady = new Promise((resolve) => { allStarted = resolve; })
      .then(() => Promise.all(this.workers.map((w) => w.warm)))
      .then(() => this.workers.length);
    this.allStarted = () => allStarted();
  }

  adopt(worker) {
    const w = new CoreWorker(worker, (from, m) => this.heard(from, m));
    this.workers.push(w);
    return w;
  }

  // A worker started with the compiled core: ready in a few milliseconds.
  another() {
    const worker = this.startWorker();
    worker.postMessage({ type: 'start', memory: this.memory, module: this.module });
    return this.adopt(worker);
  }

  live() {
    return this.workers.filter((w) => !w.gone && !w.renewing && !w.waitingForCore);
  }

  // A worker for the page's questions (the status texts, a preview, the report).
  async any() {
    await this.ready;
    const w = this.live()[0] || this.workers.find((c) => !c.gone) || this.another();
    await w.ready;
    return w;
  }

  // What a drawing of `size` bytes needs of the memory while it is converted: its bytes as read,
  // the drawing in the core (about seven times its file, with the output and its check) and the
  // output handed back; a core's own room besides.
  static need(size) {
    return CorePool.coreRoom + 10 * size;
  }

  // Converts `items` ([{index, file, size, source, target, n, count}], in the list's order). The
  // page hears `on.reached(index, status)` and `await on.converted(m, worker)` for each, in the
  // list's order; with `wait`, a worker waits after each drawing until the page has put its
  // output where it goes (worker.tell('written')). Resolves once every worker is done:
  // {converted: Map index -> the worker's news ({entry, record, output} or {crashed}),
  // notReached: Set of indices, jobs: the most workers at work at once}.
  async convert(items, on, { wait = false } = {}) {
    const run = {
      items, on, wait,
      pending: items.map((_, k) => k),  // positions in `items` not given out, in order
      state: items.map(() => ({})),     // per position: {worker, reached, news, dropped}
      reachedUpTo: 0,                   // positions told of as reached or passed, in order
      finishedUpTo: 0,                  // positions told of as finished, in order
      taking: Promise.resolve(),        // the page taking the finished drawings, in order
      inFlight: 0,                      // memory the drawings given out need
      stopped: false,
      converted: new Map(),
      notReached: new Set(),
      jobs: 0,
    };
    if (items.length === 0) return { converted: run.converted, notReached: run.notReached, jobs: 0 };
    await this.ready;
    this.run = run;
    const finished = new Promise((resolve, reject) => { run.end = { resolve, reject }; });
    this.giveOut();
    return finished;
  }

  // Esc: nothing more is given out, and every worker drops the drawings it has not begun.
  stop() {
    const run = this.run;
    if (!run || run.stopped) return;
    run.stopped = true;
    for (const k of run.pending) run.state[k].dropped = true;
    run.pending = [];
    for (const w of this.workers) w.tell('stop');
    this.tell();
  }

  // Gives out drawings while a worker has room (the one it converts and the next) and the memory
  // allows; a drawing that needs more than is left waits until it can be given out alone.
  giveOut() {
    const run = this.run;
    while (run && !run.stopped && run.pending.length > 0) {
      const k = run.pending[0];
      const item = run.items[k];
      const need = CorePool.need(item.size);
      if (run.inFlight > 0 && run.inFlight + need > this.memory) break;
      let w = null;
      for (const c of this.live()) if (c.given.length < 2 && (!w || c.given.length < w.given.length)) w = c;
      if (!w) break;
      run.pending.shift();
      run.inFlight += need;
      w.given.push({ k, index: item.index, need });
      run.state[k].worker = w;
      w.tell('convert', { ...item, wait: run.wait });
      run.jobs = Math.max(run.jobs, this.workers.filter((c) => c.given.length > 0).length);
    }
  }

  // A worker's news of a drawing.
  heard(w, m) {
    const run = this.run;
    const g = run && w.given.find((d) => d.index === m.index);
    if (!g) return;
    const s = run.state[g.k];
    if (m.type === 'reached') {
      s.reached = m.status;
    } else {
      w.given = w.given.filter((d) => d !== g);
      run.inFlight -= g.need;
      if (m.type === 'dropped') {
        s.dropped = true;
      } else if (m.type === 'converted') {
        s.news = m;
        w.unsettled++;
        // A core whose memory has grown to its share or beyond (it never shrinks again: after a
        // drawing too large for the page, it is all the page's memory) is made anew once the page
        // has taken its last drawing.
        if (m.memory >= this.memory / this.size) w.renewing = true;
      } else if (m.type === 'crashed') {
        // The core failed in this drawing, which failed: it is made anew, and the drawings the
        // worker had not begun go back to be given out again.
        s.news = { index: m.index, crashed: m.reason || '変換部が止まりました' };
        w.unsettled++;
        for (const d of w.given) {
          run.inFlight -= d.need;
          run.state[d.k] = {};
          if (run.stopped) run.state[d.k].dropped = true;
          else run.pending.push(d.k);
        }
        run.pending.sort((a, b) => a - b);
        w.given = [];
        w.renewing = true;
      }
    }
    this.tell();
    this.giveOut();
  }

  // Tells the page, in the list's order, of the drawings reached, and hands it those finished.
  tell() {
    const run = this.run;
    const n = run.items.length;
    for (; run.reachedUpTo < n; run.reachedUpTo++) {
      const s = run.state[run.reachedUpTo];
      if (s.reached !== undefined) run.on.reached(run.items[run.reachedUpTo].index, s.reached);
      else if (!s.dropped && !(s.news && s.news.crashed)) break;
    }
    for (; run.finishedUpTo < n; run.finishedUpTo++) {
      const k = run.finishedUpTo;
      const s = run.state[k];
      const index = run.items[k].index;
      if (s.dropped) {
        run.notReached.add(index);
        continue;
      }
      if (!s.news) break;
      const w = s.worker;
      run.converted.set(index, s.news);
      run.taking = run.taking.then(() => run.on.converted(s.news, w)).finally(() => {
        w.unsettled--;
        this.renew(w);
      });
    }
    if (run.finishedUpTo === n && !run.ending) {
      run.ending = true;
      run.taking.then(() => {
        this.run = null;
        run.end.resolve({ converted: run.converted, notReached: run.notReached, jobs: Math.max(1, run.jobs) });
      }, (e) => {
        this.run = null;
        for (const w of this.workers) w.tell('stop');
        run.end.reject(e);
      });
    }
  }

  // Makes a worker's core anew once it holds nothing the page still needs; a worker that died
  // is replaced by another.
  renew(w) {
    if (!w.renewing || w.gone || w.given.length > 0 || w.unsettled > 0) return;
    const again = () => {
      this.giveOut();
      if (this.run) this.tell();
    };
    const replace = () => {
      w.end();
      this.workers = this.workers.filter((c) => !c.gone);
      this.another().ready.then(again, () => {});
    };
    if (w.dead) return replace();
    w.call('renew').then(() => {
      w.renewing = false;
      again();
    }, replace);
  }
}

// A core's own room in its memory, before any drawing.
CorePool.coreRoom = 16 * 2 ** 20;
