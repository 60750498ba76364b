// The page's side of the web front end, packed at the top of donut.js: the settings store
// (IndexedDB), the Canvas 2D painter, Web Audio, the online state, and what the program reports
// each frame. The program calls into these through EM_JS functions (platform/web/*.cpp).

// Settings: one IndexedDB record per (namespace, key), all read before the program starts.
// Changes are queued and committed as one transaction when the current frame returns (and when
// the page is hidden); `durable` counts the changes whose transaction has completed, `failed` the
// transactions that did not.
Module.donutStore = {
  db: null,
  loaded: null,
  queue: [],
  written: 0,
  durable: 0,
  failed: 0,
  scheduled: false,

  open() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('donut', 1);
      } catch (e) {
        console.error('donut: no IndexedDB: ' + e);
        return resolve();
      }
      request.onupgradeneeded = () => request.result.createObjectStore('prefs');
      request.onerror = () => {
        console.error('donut: IndexedDB did not open: ' + request.error);
        resolve();
      };
      request.onsuccess = () => {
        const db = request.result;
        const tx = db.transaction('prefs', 'readonly');
        const keys = tx.objectStore('prefs').getAllKeys();
        const values = tx.objectStore('prefs').getAll();
        tx.oncomplete = () => {
          this.db = db;
          this.loaded = keys.result.map((k, i) => [k[0], k[1], values.result[i].t, values.result[i].v]);
          resolve();
        };
        tx.onerror = tx.onabort = () => {
          console.error('donut: the stored settings could not be read: ' + tx.error);
          resolve();
        };
      };
    });
  },

  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    queueMicrotask(() => this.flush());
  },

  put(ns, key, type, value) {
    this.queue.push({ns, key, record: {t: type, v: value}});
    this.schedule();
  },

  // key null: every key of the namespace.
  remove(ns, key) {
    this.queue.push({ns, key, record: null});
    this.schedule();
  },

  flush() {
    this.scheduled = false;
    if (!this.db || this.queue.length === 0) return;
    const ops = this.queue;
    this.queue = [];
    this.written += ops.length;
    // Strict: complete means on disk, not only handed to the operating system.
    const tx = this.db.transaction('prefs', 'readwrite', {durability: 'strict'});
    const store = tx.objectStore('prefs');
    for (const op of ops) {
      if (op.record) store.put(op.record, [op.ns, op.key]);
      else if (op.key !== null) store.delete([op.ns, op.key]);
      else store.delete(IDBKeyRange.bound([op.ns], [op.ns, []]));
    }
    tx.oncomplete = () => { this.durable += ops.length; };
    tx.onerror = tx.onabort = () => {
      this.failed += 1;
      console.error('donut: ' + ops.length + ' settings changes were not stored: ' + tx.error);
    };
    if (tx.commit) tx.commit();
  },

  // True once every change made so far is durable.
  settled() { return this.queue.length === 0 && this.durable === this.written; },
};

// The 2D layer: a canvas over the WebGL one, redrawn every frame.
Module.donutUi = {
  canvas: null,
  ctx: null,
  font: '',
  textures: new Map(),  // id -> {image, tinted: Map}
  // DejaVu's line (ascent + descent) is 1.164 em and its ascent 0.797 of the line: the desktop's
  // sizes are line heights, the canvas's are ems.
  em: 2048 / 2384,
  ascent: 1901 / 2384,

  // The canvas is the window; the game's area is `areaWidth` wide from `left`, and nothing is
  // painted on the bars beside it.
  begin(width, height, left, areaWidth) {
    if (!this.ctx) {
      this.canvas = document.getElementById('ui');
      this.ctx = this.canvas.getContext('2d');
    }
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.font = '';
    }
    const c = this.ctx;
    c.restore();  // the last frame's clip (nothing to restore on a fresh or resized canvas)
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.clearRect(0, 0, width, height);
    c.save();
    c.setTransform(1, 0, 0, 1, left, 0);
    c.beginPath();
    c.rect(0, 0, areaWidth, height);
    c.clip();
    c.textBaseline = 'alphabetic';
  },

  colour(r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')'; },

  rect(x, y, w, h, r, g, b, a, radius) {
    const c = this.ctx;
    c.fillStyle = this.colour(r, g, b, a);
    if (radius > 0 && c.roundRect) {
      c.beginPath();
      c.roundRect(x, y, w, h, Math.min(radius, w / 2, h / 2));
      c.fill();
    } else {
      c.fillRect(x, y, w, h);
    }
  },

  frame(x, y, w, h, r, g, b, a, radius, thickness) {
    const c = this.ctx;
    c.strokeStyle = this.colour(r, g, b, a);
    c.lineWidth = thickness;
    c.beginPath();
    if (radius > 0 && c.roundRect) c.roundRect(x, y, w, h, Math.min(radius, w / 2, h / 2));
    else c.rect(x, y, w, h);
    c.stroke();
  },

  setFont(font, px) {
    const f = (px * this.em).toFixed(2) + 'px ' + (font === 0 ? 'DonutUi' : 'DonutGui');
    if (f !== this.font) {
      this.ctx.font = f;
      this.font = f;
    }
  },

  text(font, px, x, y, r, g, b, a, text) {
    this.setFont(font, px);
    this.ctx.fillStyle = this.colour(r, g, b, a);
    this.ctx.fillText(text, x, y + px * this.ascent);
  },

  measure(font, px, text) {
    this.setFont(font, px);
    return this.ctx.measureText(text).width;
  },

  addTexture(id, width, height, rgba) {
    const image = document.createElement('canvas');
    image.width = width;
    image.height = height;
    image.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    this.textures.set(id, {image, tinted: new Map()});
  },

  dropTexture(id) { this.textures.delete(id); },

  // The image times a colour, kept per colour (the canvas has no tint).
  tinted(entry, r, g, b) {
    const key = (r << 16) | (g << 8) | b;
    let image = entry.tinted.get(key);
    if (image) return image;
    if (entry.tinted.size >= 256) entry.tinted.clear();
    image = document.createElement('canvas');
    image.width = entry.image.width;
    image.height = entry.image.height;
    const c = image.getContext('2d');
    c.drawImage(entry.image, 0, 0);
    c.globalCompositeOperation = 'multiply';
    c.fillStyle = this.colour(r, g, b, 1);
    c.fillRect(0, 0, image.width, image.height);
    c.globalCompositeOperation = 'destination-in';
    c.drawImage(entry.image, 0, 0);
    entry.tinted.set(key, image);
    return image;
  },

  image(id, x, y, w, h, r, g, b, a) {
    const entry = this.textures.get(id);
    if (!entry || a <= 0) return;
    const image = r === 255 && g === 255 && b === 255 ? entry.image : this.tinted(entry, r, g, b);
    this.ctx.globalAlpha = a;
    this.ctx.drawImage(image, x, y, w, h);
    this.ctx.globalAlpha = 1;
  },

  wedge(x, y, w, h, start, sweep, r, g, b, a) {
    const c = this.ctx;
    const cx = x + w / 2, cy = y + h / 2, radius = Math.hypot(w, h) / 2 + 1;
    c.save();
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
    c.fillStyle = this.colour(r, g, b, a);
    c.beginPath();
    c.moveTo(cx, cy);
    c.arc(cx, cy, radius, start, start + sweep, sweep < 0);
    c.closePath();
    c.fill();
    c.restore();
  },
};

// Sound: the program's mixer, pulled in blocks by a Web Audio node once a touch, click or key has
// let the page start sound. Hidden, the context is suspended as well as the game silenced.
Module.donutAudio = {
  rate: 48000,
  context: null,
  block: 1024,

  open(rate) {
    this.rate = rate;
    const start = () => {
      if (this.context) return;
      const AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return;
      try {
        this.context = new AudioContextType({sampleRate: rate});
      } catch (e) {
        this.context = new AudioContextType();  // the mixer's rate is then resampled by pitch only
      }
      const node = this.context.createScriptProcessor(this.block, 0, 1);
      const buffer = _malloc(this.block * 4);
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        Module._donut_web_mix(buffer, out.length);
        out.set(HEAPF32.subarray(buffer >> 2, (buffer >> 2) + out.length));
      };
      node.connect(this.context.destination);
      this.node = node;
      for (const type of ['touchend', 'mousedown', 'keydown']) window.removeEventListener(type, start, true);
    };
    for (const type of ['touchend', 'mousedown', 'keydown']) window.addEventListener(type, start, true);
  },
};

// What the program reports, and the page's own events.
Module.donutPage = {
  // The logic time of each frame (ms) with the scene it ran in; tests read and clear it.
  frames: [],
  failed(message) {
    document.getElementById('message').textContent = 'The game cannot start: ' + message;
  },
  frame(logicMs, scene, paused) {
    if (this.frames.length >= 100000) this.frames.splice(0, 50000);
    this.frames.push([logicMs, scene, paused]);
  },
  closed() {
    document.getElementById('message').textContent = 'The game was closed. Reload the page to play again.';
  },
  // The program's view (scene, pause, the buttons shown with their rects in CSS pixels).
  query() {
    const raw = Module._donut_web_query();
    const text = UTF8ToString(raw);
    Module._free(raw);
    return JSON.parse(text);
  },
};

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') {
    Module.donutStore.flush();
    if (Module.donutAudio.context) Module.donutAudio.context.suspend();
  } else if (Module.donutAudio.context) {
    Module.donutAudio.context.resume();
  }
});
window.addEventListener('pagehide', () => Module.donutStore.flush());
window.addEventListener('online', () => Module._donut_web_online && Module._donut_web_online(1));
window.addEventListener('offline', () => Module._donut_web_online && Module._donut_web_online(0));

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  addRunDependency('donut-store');
  Module.donutStore.open().then(() => removeRunDependency('donut-store'));
  addRunDependency('donut-fonts');
  const faces = [new FontFace('DonutUi', 'url(DejaVuSans-Bold.ttf)'), new FontFace('DonutGui', 'url(DejaVuSans.ttf)')];
  Promise.all(faces.map((f) => f.load().then(() => document.fonts.add(f))))
    .catch((e) => console.warn('donut: a font did not load (' + e + '); the browser\'s own is used'))
    .then(() => {
      document.getElementById('message').textContent = '';
      removeRunDependency('donut-fonts');
    });
});
