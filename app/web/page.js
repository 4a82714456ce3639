// The page around the web build: the canvas and its 2D back-end, input, the page's life, sound.
// app/web/library.js calls in here (HarbourPage); the module's exported functions are called
// from here for events. index.html holds this file, then the module's loader.
//
//   [SECTION] screen      size, pixel ratio, safe area; the canvas fills the page
//   [SECTION] text        fonts, measuring, laying out in a box (as render/Typesetter does)
//   [SECTION] drawing     the packed draw list (app/web/DrawPacking.h) onto the canvas
//   [SECTION] input       pointer events (touches, the mouse) as the engine's pointers
//   [SECTION] sound       the engine's mixed audio through an AudioWorklet (or a
//                         ScriptProcessor), unlocked by the first touch
//   [SECTION] life        hidden -> pause, shown -> resume, pagehide -> quit
//
// window.harbour holds what the page has seen (frames, the scene, the first level frame's time,
// what the audio worklet received): the headless browser tests read it.
'use strict';

var HarbourPage = (function () {
  const canvas = document.getElementById('harbour');
  const ctx = canvas.getContext('2d', {alpha: false});
  const status = {
    frames: 0,
    scene: '',
    quit: false,
    firstLevelFrameMs: null,  // since the page's navigation began
    runtimeMs: null,          // the module compiled and its content loaded, the game starting
    drawMs: 0,                // drawing the last frame on the canvas
    workMs: [],               // each frame's work (step, packing, drawing), the last 600
    audio: {mode: 'none', state: 'none', sent: 0, sentNonSilent: 0, worklet: null},
    texts: [],                // the texts of the last frame
    startFrames: [],          // [ms since navigation, scene, work ms] of each frame up to the
                              // first level frame (the first 120): where the start's time goes
  };
  window.harbour = status;
  let ready = false;
  // The running level as the tests read it (app/web/BoardStatus.h): made when read, never in a
  // frame, and left out of the status's own properties so reading the status costs nothing.
  Object.defineProperty(status, 'board', {
    enumerable: false,
    get() {
      if (!ready) return null;
      const at = Module._harbour_board(), heap = Module.HEAPU8;
      let end = at;
      while (heap[end]) ++end;
      return JSON.parse(decoder.decode(heap.subarray(at, end)));
    },
  });

  // ---------------------------------------------------------------- [SECTION] screen
  const safeProbe = document.getElementById('safe-area');

  function screen() {
    const dpr = window.devicePixelRatio || 1;
    const cssW = Math.max(1, document.documentElement.clientWidth || window.innerWidth);
    const cssH = Math.max(1, window.innerHeight || document.documentElement.clientHeight);
    const w = Math.round(cssW * dpr), h = Math.round(cssH * dpr);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    const s = getComputedStyle(safeProbe);
    const inset = (v) => (parseFloat(v) || 0) * dpr;
    return [w, h, dpr, inset(s.paddingLeft), inset(s.paddingTop), inset(s.paddingRight),
            inset(s.paddingBottom)];
  }

  function resized() {
    if (ready) Module._harbour_resized();
  }
  window.addEventListener('resize', resized);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);
  (function watchRatio() {
    const q = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    q.addEventListener('change', () => {
      resized();
      watchRatio();
    }, {once: true});
  })();

  // ---------------------------------------------------------------- [SECTION] text
  // The rasteriser's family first; the browser falls back per character to the fonts it has.
  const kFamily = '"Noto Sans", "Noto Sans CJK JP", "Noto Sans Thai", "Noto Color Emoji", ' +
                  'sans-serif';
  const kMaxFontSize = 8192;
  const fonts = new Map();
  function font(size, bold) {
    const key = size + (bold ? 'b' : '');
    let f = fonts.get(key);
    if (!f) {
      f = `${bold ? 'bold ' : ''}${size}px ${kFamily}`;
      fonts.set(key, f);
    }
    return f;
  }

  // Line metrics of a font: ascent and the line's height, as the font itself gives them.
  const lineMetrics = new Map();
  function metricsOf(f) {
    let m = lineMetrics.get(f);
    if (!m) {
      ctx.font = f;
      const t = ctx.measureText('Hg');
      const ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
      m = {ascent, height: ascent + descent};
      lineMetrics.set(f, m);
    }
    return m;
  }

  function measure(text, size, bold) {
    const f = font(Math.min(Math.max(size, 1), kMaxFontSize), bold);
    const m = metricsOf(f);
    ctx.font = f;
    const lines = text.split('\n');
    let width = 0;
    for (const line of lines) width = Math.max(width, ctx.measureText(line).width);
    return [width, m.height * lines.length, m.ascent, 0];
  }

  // Break opportunities: the word segments of the text, as the browser's segmenter finds them
  // (Thai and CJK included); a word wider than the line is broken between its characters.
  // Made at first use: making one loads the browser's break rules, which the page's start need
  // not wait for.
  let words = null, characters = null;
  const segmenter = {segment: (t) => (words ||= new Intl.Segmenter([], {granularity: 'word'})).segment(t)};
  const graphemes = {
    segment: (t) => (characters ||= new Intl.Segmenter([], {granularity: 'grapheme'})).segment(t),
  };

  function wrap(paragraph, width, out) {
    // A paragraph that fits is one line: no segmenter needed (making the first one costs the
    // browser a few tens of milliseconds, and the first frames' texts all fit).
    const whole = paragraph.replace(/^\s+/u, '').replace(/\s+$/u, '');
    const wholeWidth = ctx.measureText(whole).width;
    if (wholeWidth <= width) {
      out.push({text: whole, width: wholeWidth});
      return;
    }
    let line = '', lineWidth = 0;
    const push = () => {
      out.push({text: line.replace(/\s+$/u, ''), width: ctx.measureText(line.replace(/\s+$/u, '')).width});
      line = '';
      lineWidth = 0;
    };
    for (const {segment} of segmenter.segment(paragraph)) {
      const w = ctx.measureText(segment).width;
      if (line && lineWidth + w > width && /\S/u.test(segment)) push();
      if (!line && !/\S/u.test(segment)) continue;  // no line begins with a space
      if (w > width && /\S/u.test(segment)) {
        for (const {segment: g} of graphemes.segment(segment)) {
          const gw = ctx.measureText(g).width;
          if (line && lineWidth + gw > width) push();
          line += g;
          lineWidth += gw;
        }
        continue;
      }
      line += segment;
      lineWidth += w;
    }
    push();
  }

  // Laid-out texts by (text, font, wrap width): lines with their widths, the layout's size.
  const layouts = new Map();
  function layout(text, size, bold, wrapWidth) {
    const f = font(size, bold);
    const key = f + '\u0000' + wrapWidth + '\u0000' + text;
    let l = layouts.get(key);
    if (l) return l;
    if (layouts.size > 1024) layouts.clear();
    ctx.font = f;
    const lines = [];
    for (const paragraph of text.split('\n')) {
      if (wrapWidth > 0) wrap(paragraph, wrapWidth, lines);
      else lines.push({text: paragraph, width: ctx.measureText(paragraph).width});
    }
    const m = metricsOf(f);
    let width = 0;
    for (const line of lines) width = Math.max(width, line.width);
    l = {font: f, lines, width, height: m.height * lines.length, lineHeight: m.height,
         ascent: m.ascent};
    layouts.set(key, l);
    return l;
  }

  // Glyphs no font could show: a character drawn as the same picture as a code point no font
  // has. Slow (it draws each character once); for tests, not for frames.
  const glyphProbe = document.createElement('canvas');
  glyphProbe.width = glyphProbe.height = 64;
  const probe = glyphProbe.getContext('2d', {willReadFrequently: true});
  const pictures = new Map();
  function picture(ch, bold) {
    const key = (bold ? 'b' : 'n') + ch;
    let p = pictures.get(key);
    if (p === undefined) {
      probe.clearRect(0, 0, 64, 64);
      probe.font = font(40, bold);
      probe.fillStyle = '#000';
      probe.textBaseline = 'middle';
      probe.fillText(ch, 4, 32);
      const data = probe.getImageData(0, 0, 64, 64).data;
      let hash = 0;
      for (let i = 3; i < data.length; i += 4) hash = (hash * 31 + data[i]) >>> 0;
      p = hash;
      pictures.set(key, p);
    }
    return p;
  }
  function unknownGlyphs(text, bold) {
    const missing = picture('\u{10FFFD}', !!bold);
    let n = 0;
    for (const {segment} of graphemes.segment(text)) {
      if (!/\S/u.test(segment)) continue;
      if (picture(segment, !!bold) === missing) ++n;
    }
    return n;
  }

  // ---------------------------------------------------------------- [SECTION] drawing
  const kHeaderWords = 16, kItemWords = 24;
  const texts = new Map();  // id -> text, as the packer sent them
  const decoder = new TextDecoder('utf-8');
  const colours = new Map();

  function colour(f, at) {
    const r = Math.round(f[at] * 255), g = Math.round(f[at + 1] * 255),
          b = Math.round(f[at + 2] * 255), a = f[at + 3];
    const key = ((r & 255) << 16 | (g & 255) << 8 | (b & 255)) + ':' + a;
    let c = colours.get(key);
    if (!c) {
      c = `rgba(${r},${g},${b},${a})`;
      if (colours.size > 4096) colours.clear();
      colours.set(key, c);
    }
    return c;
  }

  const finite = Number.isFinite;

  function present(buffer, ptr, bytes) {
    const begin = performance.now();
    const f = new Float32Array(buffer, ptr, bytes >> 2);
    const u8 = new Uint8Array(buffer, ptr, bytes);
    const count = f[1], w = Math.round(f[2]), h = Math.round(f[3]);
    let at = kHeaderWords;
    if (f[15] === 1) texts.clear();
    for (let n = f[14]; n > 0; --n) {
      const id = f[at], length = f[at + 1];
      texts.set(id, decoder.decode(u8.subarray((at + 2) * 4, (at + 2) * 4 + length)));
      at += 2 + ((length + 3) >> 2);
    }
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = colour(f, 4);
    ctx.fillRect(0, 0, w, h);
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';

    // Ground plane (x, z) -> screen pixels (y up) -> canvas pixels (y down).
    const ox = f[8], oy = f[9], xx = f[10], xy = f[11], zx = f[12], zy = f[13];
    const world = [xx, -xy, zx, -zy, ox, h - oy];
    const worldDrawable = [ox, oy, xx, xy, zx, zy].every(finite) &&
                          Math.abs(xx * zy - zx * xy) > 1e-12;
    const ppu = Math.hypot(xx, xy), turn = Math.atan2(xy, xx);
    status.texts = [];

    for (let i = 0; i < count; ++i, at += kItemWords) {
      const shape = f[at], space = f[at + 1];
      if (space === 0 && !worldDrawable) continue;
      if (shape === 4) {
        drawText(f, at, space === 0, ox, oy, xx, xy, zx, zy, ppu, turn, h);
        continue;
      }
      if (space === 0) ctx.setTransform(world[0], world[1], world[2], world[3], world[4], world[5]);
      else ctx.setTransform(1, 0, 0, -1, 0, h);
      drawShape(f, at, shape);
    }
    status.drawMs = performance.now() - begin;
  }

  function drawShape(f, at, shape) {
    const lineWidth = f[at + 10], cx = f[at + 11], cy = f[at + 12], sx = f[at + 13],
          sy = f[at + 14], rotation = f[at + 15] * Math.PI / 180, radius = f[at + 16];
    const points = f[at + 17], first = f[at + 18];
    if (![lineWidth, cx, cy, sx, sy, rotation, radius].every(finite)) return;
    const fill = f[at + 5] > 0, outline = f[at + 9] > 0 && lineWidth > 0;
    ctx.beginPath();
    switch (shape) {
      case 0:  // polygon
      case 3:  // line strip
        if (points < (shape === 0 ? 3 : 2)) return;
        ctx.moveTo(f[first], f[first + 1]);
        for (let p = 1; p < points; ++p) ctx.lineTo(f[first + 2 * p], f[first + 2 * p + 1]);
        if (shape === 0) ctx.closePath();
        break;
      case 1: {  // rounded rectangle, corners clamped to half the shorter side
        if (!(sx > 0 && sy > 0)) return;
        const r = Math.min(Math.max(radius, 0), Math.min(sx, sy) / 2);
        const c = Math.cos(rotation), s = Math.sin(rotation);
        const to = (x, y) => [cx + x * c - y * s, cy + x * s + y * c];
        const x0 = -sx / 2, y0 = -sy / 2, x1 = sx / 2, y1 = sy / 2;
        if (r <= 0) {
          const corners = [to(x0, y0), to(x1, y0), to(x1, y1), to(x0, y1)];
          ctx.moveTo(corners[0][0], corners[0][1]);
          for (let k = 1; k < 4; ++k) ctx.lineTo(corners[k][0], corners[k][1]);
        } else {
          const q = Math.PI / 2;
          const arc = (x, y, a0) => {
            const [px, py] = to(x, y);
            ctx.arc(px, py, r, a0 + rotation, a0 + q + rotation);
          };
          arc(x1 - r, y0 + r, -q);
          arc(x1 - r, y1 - r, 0);
          arc(x0 + r, y1 - r, q);
          arc(x0 + r, y0 + r, 2 * q);
        }
        ctx.closePath();
        break;
      }
      case 2:  // ellipse
        if (!(sx > 0 && sy > 0)) return;
        ctx.ellipse(cx, cy, sx / 2, sy / 2, rotation, 0, 2 * Math.PI);
        break;
      default:
        return;
    }
    if (shape === 3) {
      if (!outline) return;
      ctx.strokeStyle = colour(f, at + 6);
      ctx.lineWidth = lineWidth;
      ctx.stroke();
      return;
    }
    if (fill) {
      ctx.fillStyle = colour(f, at + 2);
      ctx.fill();
    }
    if (outline) {
      ctx.strokeStyle = colour(f, at + 6);
      ctx.lineWidth = lineWidth;
      ctx.stroke();
    }
  }

  function drawText(f, at, world, ox, oy, xx, xy, zx, zy, ppu, turn, h) {
    let cx = f[at + 11], cy = f[at + 12], bx = f[at + 13], by = f[at + 14];
    let rotation = f[at + 15], size = f[at + 20];
    if (world) {
      const gx = cx, gz = cy;
      cx = ox + xx * gx + zx * gz;
      cy = oy + xy * gx + zy * gz;
      bx *= ppu;
      by *= ppu;
      size *= ppu;
      rotation += turn * 180 / Math.PI;
    }
    if (![cx, cy, bx, by, rotation, size].every(finite) || size <= 0 || size > kMaxFontSize) return;
    const text = texts.get(f[at + 19]);
    if (!text) return;
    status.texts.push(text);
    if (!(f[at + 5] > 0)) return;
    const align = f[at + 21], bold = f[at + 22] === 1;
    const horizontal = align % 3, vertical = Math.floor(align / 3);
    const boxW = Math.max(bx, 0), boxH = Math.max(by, 0);
    const l = layout(text, size, bold, bx > 0 ? bx : 0);
    // Where the layout's top left goes in the box (render/Typesetter.h's PlaceInBox).
    let x = 0;
    if (bx <= 0) x = horizontal === 0 ? 0 : horizontal === 1 ? -l.width / 2 : -l.width;
    const freeY = boxH - l.height;
    const y = vertical === 0 ? 0 : vertical === 1 ? freeY / 2 : freeY;
    const alignWidth = bx > 0 ? bx : l.width;

    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.translate(cx, h - cy);
    ctx.rotate(-rotation * Math.PI / 180);
    ctx.translate(-boxW / 2, -boxH / 2);
    ctx.font = l.font;
    ctx.fillStyle = colour(f, at + 2);
    ctx.textBaseline = 'alphabetic';
    for (let n = 0; n < l.lines.length; ++n) {
      const line = l.lines[n];
      const free = alignWidth - line.width;
      const lx = horizontal === 0 ? 0 : horizontal === 1 ? free / 2 : free;
      ctx.fillText(line.text, x + lx, y + n * l.lineHeight + l.ascent);
    }
  }

  // ---------------------------------------------------------------- [SECTION] input
  const pointers = new Map();  // the browser's pointer id -> the engine's
  function engineId(e) {
    let id = pointers.get(e.pointerId);
    if (id === undefined) {
      const used = new Set(pointers.values());
      for (id = 0; used.has(id); ++id) {}
      pointers.set(e.pointerId, id);
    }
    return id;
  }
  function send(type, e) {
    const r = canvas.getBoundingClientRect();
    if (ready) Module._harbour_pointer(type, engineId(e), e.clientX - r.left, e.clientY - r.top);
  }
  canvas.addEventListener('pointerdown', (e) => {
    sound.unlock();
    if (pointers.has(e.pointerId)) return;
    canvas.setPointerCapture(e.pointerId);
    send(0, e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (pointers.has(e.pointerId)) send(1, e);
  });
  for (const [name, type] of [['pointerup', 2], ['pointercancel', 3]]) {
    canvas.addEventListener(name, (e) => {
      if (!pointers.has(e.pointerId)) return;
      send(type, e);
      pointers.delete(e.pointerId);
      sound.unlock();
    });
  }
  // Touches make no page gestures (scrolling, zooming) over the game; the CSS says so too.
  canvas.addEventListener('touchstart', (e) => e.preventDefault(), {passive: false});
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---------------------------------------------------------------- [SECTION] sound
  // The worklet keeps the frames' samples in a queue of at most a quarter of a second (a stalled
  // page drops sound rather than letting it lag behind the picture), waits for 40 ms of it before
  // it starts or after it ran dry, and reports what it has received.
  const kWorklet = `
    class HarbourMixer extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.chunks = []; this.offset = 0; this.queued = 0; this.waiting = true;
        this.step = options.processorOptions.rate / sampleRate; this.position = 0;
        this.limit = Math.round(sampleRate / 4) * 2; this.start = Math.round(sampleRate / 25) * 2;
        this.stats = {received: 0, nonSilent: 0, peak: 0, played: 0, dropped: 0, underruns: 0};
        this.lastReport = 0;
        this.port.onmessage = (e) => {
          const c = e.data;
          let loud = 0, peak = this.stats.peak;
          for (let i = 0; i < c.length; ++i) {
            const a = Math.abs(c[i]);
            if (a > 1e-4) ++loud;
            if (a > peak) peak = a;
          }
          this.stats.received += c.length; this.stats.nonSilent += loud; this.stats.peak = peak;
          this.chunks.push(c); this.queued += c.length;
          while (this.queued > this.limit && this.chunks.length > 1) {
            const old = this.chunks.shift();
            this.queued -= old.length - this.offset; this.stats.dropped += old.length - this.offset;
            this.offset = 0;
          }
        };
      }
      process(inputs, outputs) {
        const out = outputs[0], left = out[0], right = out[1] || out[0];
        if (this.waiting && this.queued >= this.start) this.waiting = false;
        for (let i = 0; i < left.length; ++i) {
          if (this.waiting || !this.chunks.length) {
            left[i] = right[i] = 0;
            if (!this.waiting) { this.waiting = true; ++this.stats.underruns; }
            continue;
          }
          const c = this.chunks[0];
          left[i] = c[this.offset]; right[i] = c[this.offset + 1];
          // Frames of the engine's rate per frame of the device's (1 when they agree).
          this.position += this.step;
          const whole = Math.floor(this.position);
          this.position -= whole;
          this.offset += 2 * whole; this.queued -= 2 * whole; this.stats.played += 2 * whole;
          while (this.chunks.length && this.offset >= this.chunks[0].length) {
            this.offset -= this.chunks[0].length;
            this.chunks.shift();
          }
        }
        if (currentTime - this.lastReport > 0.2) {
          this.lastReport = currentTime;
          this.port.postMessage(this.stats);
        }
        return true;
      }
    }
    registerProcessor('harbour-mixer', HarbourMixer);`;

  const sound = {
    context: null,
    node: null,
    script: null,
    queue: [],
    queueOffset: 0,
    tried: false,
    // The context is made at the first touch, not with the page: making one takes a good part
    // of a tenth of a second, and it could not play before a touch anyway. It runs at the rate
    // the engine mixes at; the browser resamples for the device.
    kRate: 48000,
    init() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || this.context) return;
      try {
        this.context = new Context({latencyHint: 'interactive', sampleRate: this.kRate});
      } catch (e) {
        try {
          this.context = new Context();  // a browser that cannot run at the engine's rate
        } catch (e2) {
          this.context = null;
          return;
        }
      }
      status.audio.state = this.context.state;
      this.context.onstatechange = () => (status.audio.state = this.context.state);
    },
    rate() {
      return this.kRate;
    },
    // Browsers start sound only from a user's gesture: a touch's end (a mouse's press). Asked
    // at every press and release until the sound runs; the worklet is set up once.
    unlock() {
      this.init();
      if (!this.context) return;
      if (this.context.state !== 'running') this.context.resume().catch(() => {});
      if (this.tried) return;
      this.tried = true;
      if (this.context.audioWorklet && typeof AudioWorkletNode !== 'undefined') {
        const url = URL.createObjectURL(new Blob([kWorklet], {type: 'text/javascript'}));
        this.context.audioWorklet.addModule(url).then(() => {
          this.node = new AudioWorkletNode(this.context, 'harbour-mixer', {
            numberOfInputs: 0,
            outputChannelCount: [2],
            processorOptions: {rate: this.kRate},
          });
          this.node.port.onmessage = (e) => (status.audio.worklet = e.data);
          this.node.connect(this.context.destination);
          status.audio.mode = 'worklet';
        }).catch(() => this.useScript());
      } else {
        this.useScript();
      }
    },
    useScript() {
      const p = this.context.createScriptProcessor(1024, 0, 2);
      p.onaudioprocess = (e) => {
        const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        for (let i = 0; i < left.length; ++i) {
          const c = this.queue[0];
          if (!c) {
            left[i] = right[i] = 0;
            continue;
          }
          left[i] = c[this.queueOffset];
          right[i] = c[this.queueOffset + 1];
          this.queueOffset += 2;
          if (this.queueOffset >= c.length) {
            this.queue.shift();
            this.queueOffset = 0;
          }
        }
      };
      p.connect(this.context.destination);
      this.script = p;
      status.audio.mode = 'script';
    },
    push(samples) {
      if (!this.context || this.context.state !== 'running' || !(this.node || this.script)) return;
      const copy = new Float32Array(samples);
      status.audio.sent += copy.length;
      for (let i = 0; i < copy.length; ++i)
        if (Math.abs(copy[i]) > 1e-4) ++status.audio.sentNonSilent;
      if (this.node) {
        this.node.port.postMessage(copy, [copy.buffer]);
      } else {
        this.queue.push(copy);
        while (this.queue.length > 16) this.queue.shift();
      }
    },
  };

  // ---------------------------------------------------------------- [SECTION] life
  document.addEventListener('visibilitychange', () => {
    if (ready) Module._harbour_lifecycle(document.visibilityState === 'hidden' ? 0 : 1);
  });
  window.addEventListener('pagehide', () => {
    if (ready) Module._harbour_lifecycle(2);
  });
  // Back from the browser's page cache after a quit: the game starts again.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && status.quit) location.reload();
  });

  function frameDone(frame, scene, workMs) {
    status.frames = frame;
    status.workMs.push(workMs);
    if (status.workMs.length > 600) status.workMs.shift();
    status.scene = scene;
    if (status.firstLevelFrameMs === null && status.startFrames.length < 120)
      status.startFrames.push([Math.round(performance.now()), scene, Math.round(workMs * 10) / 10]);
    if (!scene) status.quit = true;
    if (status.firstLevelFrameMs === null && scene.startsWith('Level'))
      status.firstLevelFrameMs = performance.now();
  }

  return {
    screen,
    measure,
    present,
    unknownGlyphs,
    audio: (samples) => sound.push(samples),
    sampleRate: () => sound.rate(),
    frameDone,
    started() {
      ready = true;
      status.runtimeMs = performance.now();
    },
  };
})();

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => HarbourPage.started(),
  // The module compiled as the page arrived (index.html's HarbourWasm).
  instantiateWasm(imports, receive) {
    window.HarbourWasm
        .then((module) => WebAssembly.instantiate(module, imports)
                              .then((instance) => receive(instance, module)))
        .catch((e) => console.error('the game cannot start: harbour.wasm: ' + e));
    return {};
  },
};
