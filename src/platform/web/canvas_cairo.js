// SPDX-License-Identifier: GPL-3.0-or-later
// Canvas side of the Cairo subset (see cairo/cairo.h): surfaces are canvases or command recorders,
// addressed by small integers from the wasm module.
var ValenceCanvas = (function () {
  'use strict';
  const surfaces = [null];
  const free = [];
  const scratch = document.createElement('canvas').getContext('2d');
  const spareMasks = [];  // see createMask
  const measured = new Map();
  if (document.fonts) document.fonts.addEventListener('loadingdone', () => measured.clear());

  // Keeps the drawing commands of a recording surface and the bounds of the ink they make.
  class Recorder {
    constructor() {
      this.ops = [];
      this.m = new DOMMatrix();
      this.stack = [];
      this.path = null;
      this.x0 = Infinity; this.y0 = Infinity; this.x1 = -Infinity; this.y1 = -Infinity;
      this.font = '10px sans-serif';
      this.lineWidth = 1;
    }
    rec(name, args) { this.ops.push([name, args]); }
    point(x, y, pad) {
      const p = this.m.transformPoint(new DOMPoint(x, y));
      if (!this.path) this.path = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
      const b = this.path;
      b.x0 = Math.min(b.x0, p.x - pad); b.y0 = Math.min(b.y0, p.y - pad);
      b.x1 = Math.max(b.x1, p.x + pad); b.y1 = Math.max(b.y1, p.y + pad);
    }
    ink(b, grow) {
      if (!b || !(b.x1 > b.x0) && !(b.y1 > b.y0)) return;
      this.x0 = Math.min(this.x0, b.x0 - grow); this.y0 = Math.min(this.y0, b.y0 - grow);
      this.x1 = Math.max(this.x1, b.x1 + grow); this.y1 = Math.max(this.y1, b.y1 + grow);
    }
    scaleOfM() { return Math.sqrt(Math.abs(this.m.a * this.m.d - this.m.b * this.m.c)); }
    save() { this.stack.push([this.m, this.font, this.lineWidth]); this.rec('save', []); }
    restore() {
      const s = this.stack.pop();
      if (s) { this.m = s[0]; this.font = s[1]; this.lineWidth = s[2]; }
      this.rec('restore', []);
    }
    setTransform(a, b, c, d, e, f) { this.m = new DOMMatrix([a, b, c, d, e, f]); this.rec('setTransform', [a, b, c, d, e, f]); }
    beginPath() { this.path = null; this.rec('beginPath', []); }
    moveTo(x, y) { this.point(x, y, 0); this.rec('moveTo', [x, y]); }
    lineTo(x, y) { this.point(x, y, 0); this.rec('lineTo', [x, y]); }
    bezierCurveTo(a, b, c, d, x, y) { this.point(a, b, 0); this.point(c, d, 0); this.point(x, y, 0); this.rec('bezierCurveTo', [a, b, c, d, x, y]); }
    arc(x, y, r, a1, a2, ccw) {
      this.point(x - r, y - r, 0); this.point(x + r, y + r, 0); this.point(x - r, y + r, 0); this.point(x + r, y - r, 0);
      this.rec('arc', [x, y, r, a1, a2, ccw]);
    }
    rect(x, y, w, h) { this.point(x, y, 0); this.point(x + w, y + h, 0); this.point(x, y + h, 0); this.point(x + w, y, 0); this.rec('rect', [x, y, w, h]); }
    closePath() { this.rec('closePath', []); }
    fill(rule) { this.ink(this.path, 1); this.rec('fill', [rule]); }
    stroke() { this.ink(this.path, this.lineWidth * this.scaleOfM() / 2 + 1); this.rec('stroke', []); }
    clip(rule) { this.rec('clip', [rule]); }
    set(name, value) { if (name === 'font') this.font = value; if (name === 'lineWidth') this.lineWidth = value; this.rec('set', [name, value]); }
    text(kind, s, x, y) {
      scratch.font = this.font;
      const t = scratch.measureText(s);
      const pad = kind === 'strokeText' ? this.lineWidth / 2 + 1 : 1;
      this.point(x - t.actualBoundingBoxLeft, y - t.actualBoundingBoxAscent, pad);
      this.point(x + t.actualBoundingBoxRight, y + t.actualBoundingBoxDescent, pad);
      this.point(x - t.actualBoundingBoxLeft, y + t.actualBoundingBoxDescent, pad);
      this.point(x + t.actualBoundingBoxRight, y - t.actualBoundingBoxAscent, pad);
      this.ink(this.path, 0);
      this.path = null;
      this.rec(kind, [s, x, y]);
    }
    fillText(s, x, y) { this.text('fillText', s, x, y); }
    strokeText(s, x, y) { this.text('strokeText', s, x, y); }
    fillRect(x, y, w, h) { this.rec('fillRect', [x, y, w, h]); }
    clearRect(x, y, w, h) { this.rec('clearRect', [x, y, w, h]); }
    // Replays onto a real context, every transform placed under `base`.
    replay(ctx, base) {
      // Plain loops: the build's minifier does not keep destructuring in loop heads.
      for (let i = 0; i < this.ops.length; ++i) {
        const name = this.ops[i][0], args = this.ops[i][1];
        if (name === 'setTransform') {
          const m = base.multiply(new DOMMatrix(args));
          ctx.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
        } else if (name === 'set') {
          ctx[args[0]] = args[1];
        } else {
          ctx[name](...args);
        }
      }
    }
  }

  // A real canvas's context, with the same small interface as Recorder.
  function wrap(ctx) {
    ctx.set = function (name, value) { this[name] = value; };
    return ctx;
  }

  // A canvas drawn from is drawn from a still image of it once one is made (createImageBitmap, which
  // answers a frame or so later): drawing a canvas takes a snapshot of it every time, a cost per
  // drawImage that the title pays for every card and label, every frame. Anything drawn into the canvas
  // lets its image go.
  function changed(s) {
    ++s.version;
    if (s.image) { s.image.close(); s.image = null; }
  }
  function source(s) {
    if (s.image) return s.image;
    if (!s.making && s.canvas.width > 0 && s.canvas.height > 0) {
      const version = s.version;
      s.making = true;
      createImageBitmap(s.canvas).then((image) => {
        s.making = false;
        if (s.version === version && s.canvas.width > 0) s.image = image;
        else image.close();
      }, () => { s.making = false; });
    }
    return s.canvas;
  }

  // Canvases let go are kept a while, by size, for the next canvas of that size: a new canvas costs the
  // page its element, its context and, at its first drawing, its pixels, several times what most label and
  // kept copies draw into it (an answer's animation makes and lets go dozens, often of sizes just let go).
  // A kept canvas is blank and in its first state again when it is taken (its context reset).
  const spares = new Map();  // "WxH" -> [{ canvas, ctx }], the oldest first
  let spareBytes = 0;
  const spareCounts = { kept: 0, taken: 0 };
  const spareBudget = 8 << 20;
  const spareLargest = 1 << 20;  // bytes; the frame and large panels are not kept
  function keepSpare(s) {
    const bytes = 4 * s.canvas.width * s.canvas.height;
    if (!bytes || bytes > spareLargest || typeof s.ctx.reset !== 'function' || s.canvas.isConnected) return false;
    while (spareBytes + bytes > spareBudget) {
      const first = spares.entries().next().value;  // the size let go longest ago
      const oldest = first[1].shift();
      if (!first[1].length) spares.delete(first[0]);
      spareBytes -= 4 * oldest.canvas.width * oldest.canvas.height;
      freeLater(oldest.canvas);
    }
    const key = s.canvas.width + 'x' + s.canvas.height;
    const list = spares.get(key) || [];
    spares.delete(key);  // to the end of the map's order: the most recently let go
    list.push({ canvas: s.canvas, ctx: s.ctx });
    spares.set(key, list);
    spareBytes += bytes;
    ++spareCounts.kept;
    return true;
  }
  // A canvas's pixels are given back after the frame, in a task of their own: an answer's last frames let
  // go of dozens of canvases at once, and giving back each one's memory costs the frame that lets it go.
  const toFree = [];
  function freeLater(canvas) {
    if (!toFree.length) setTimeout(freeNow, 0);
    toFree.push(canvas);
  }
  function freeNow() {
    for (const canvas of toFree.splice(0)) { canvas.width = 0; canvas.height = 0; }
  }
  function takeSpare(w, h) {
    const key = w + 'x' + h;
    const list = spares.get(key);
    if (!list) return null;
    const spare = list.pop();
    if (!list.length) spares.delete(key);
    spareBytes -= 4 * w * h;
    ++spareCounts.taken;
    spare.ctx.reset();
    return { canvas: spare.canvas, ctx: spare.ctx, recorder: null, smooth: null, saved: [], image: null, making: false,
      version: 0 };
  }

  function add(entry) {
    const id = free.length ? free.pop() : surfaces.length;
    surfaces[id] = entry;
    return id;
  }

  return {
    surfaces,
    createImage(w, h) {
      const kept = takeSpare(w, h);
      if (kept) return add(kept);
      const canvas = document.createElement('canvas');
      canvas.width = w; canvas.height = h;
      const ctx = wrap(canvas.getContext('2d'));
      // `smooth`: the context's image smoothing as drawImage last set it (null: as the canvas starts),
      // kept beside its saved states so that a setting already there costs no call.
      return add({ canvas, ctx, recorder: null, smooth: null, saved: [], image: null, making: false, version: 0 });
    },
    // Alpha masks on canvases kept from earlier masks: the layout check makes two for each item it checks,
    // and a new canvas with its context costs more than what is drawn into it. A kept canvas holds no
    // pixels (its size is 0 until it is taken again, which also resets its state).
    createMask(w, h) {
      const spare = spareMasks.pop();
      if (!spare) return this.createImage(w, h);
      spare.canvas.width = w; spare.canvas.height = h;
      return add({ canvas: spare.canvas, ctx: spare.ctx, recorder: null, smooth: null, saved: [], image: null, making: false,
        version: 0 });
    },
    destroyMask(id) {
      const s = surfaces[id];
      if (!s || !s.canvas || spareMasks.length >= 8) { this.destroy(id); return; }
      changed(s);
      s.canvas.width = 0; s.canvas.height = 0;
      spareMasks.push({ canvas: s.canvas, ctx: s.ctx });
      surfaces[id] = null;
      free.push(id);
    },
    // The canvases kept for reuse now, their bytes, and how many were kept and taken again so far.
    spareCanvases() {
      let canvases = 0;
      for (const list of spares.values()) canvases += list.length;
      return { canvases, bytes: spareBytes, kept: spareCounts.kept, taken: spareCounts.taken };
    },
    createRecording() { const r = new Recorder(); return add({ canvas: null, ctx: r, recorder: r }); },
    destroy(id) {
      const s = surfaces[id];
      if (s && s.canvas) { changed(s); if (!keepSpare(s)) freeLater(s.canvas); }
      surfaces[id] = null;
      free.push(id);
    },
    canvas(id) { return surfaces[id] && surfaces[id].canvas; },
    // The context to draw into surface `id`.
    ctx(id) {
      const s = surfaces[id];
      if (s.image || s.making) changed(s);
      return s.ctx;
    },
    save(id) {
      const s = surfaces[id];
      if (s.saved) s.saved.push(s.smooth);
      s.ctx.save();
    },
    restore(id) {
      const s = surfaces[id];
      if (s.saved) s.smooth = s.saved.length ? s.saved.pop() : null;
      s.ctx.restore();
    },
    // Draws canvas `src` on canvas `dst`: through the transform (a..f), which the context keeps
    // afterwards, or when `placed` is false at the offset (e, f) under the context's own transform.
    drawImage(dst, src, a, b, c, d, e, f, alpha, smooth, placed) {
      const s = surfaces[dst];
      if (surfaces[src].canvas.width === 0 || surfaces[src].canvas.height === 0) return;
      if (s.image || s.making) changed(s);
      const from = source(surfaces[src]);
      const ctx = s.ctx;
      const wanted = smooth ? 'high' : false;
      if (s.smooth !== wanted) {
        ctx.imageSmoothingEnabled = smooth;
        if (smooth) ctx.imageSmoothingQuality = 'high';
        s.smooth = wanted;
      }
      if (alpha < 1) ctx.globalAlpha = alpha;
      if (placed) {
        ctx.setTransform(a, b, c, d, e, f);
        ctx.drawImage(from, 0, 0);
      } else {
        ctx.drawImage(from, e, f);
      }
      if (alpha < 1) ctx.globalAlpha = 1;
    },
    inkExtents(id) {
      const r = surfaces[id].recorder;
      if (!r || !(r.x1 > r.x0) || !(r.y1 > r.y0)) return [0, 0, 0, 0];
      return [r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0];
    },
    // Draws surface `src` on `dst` placed by the matrix m and offset (x, y), with opacity and filtering.
    paintSurface(dst, src, m, x, y, alpha, smooth) {
      const ctx = this.ctx(dst);
      const from = surfaces[src];
      ctx.save();
      const place = new DOMMatrix(m).translate(x, y);
      if (alpha < 1) ctx.set('globalAlpha', alpha);
      if (from.recorder) {
        // Into a recorder too, the replay goes through its methods, so its bounds stay right.
        from.recorder.replay(ctx, place);
      } else if (from.canvas.width > 0 && from.canvas.height > 0) {
        ctx.setTransform(place.a, place.b, place.c, place.d, place.e, place.f);
        ctx.set('imageSmoothingEnabled', smooth);
        if (smooth) ctx.set('imageSmoothingQuality', 'high');
        ctx.drawImage(source(from), 0, 0);
      }
      ctx.restore();
    },
    paintColor(dst, r, g, b, a, replace) {
      const ctx = this.ctx(dst);
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      const canvas = surfaces[dst].canvas;
      const w = canvas ? canvas.width : 1e5, h = canvas ? canvas.height : 1e5;
      // An opaque colour replaces what is there by itself.
      if (replace && a < 1) ctx.clearRect(0, 0, w, h);
      ctx.set('fillStyle', `rgba(${r * 255},${g * 255},${b * 255},${a})`);
      ctx.fillRect(0, 0, w, h);
      ctx.restore();
    },
    // Premultiplied ARGB32 words, native (little) endian: bytes B, G, R, A; or, with `stride`, the alpha
    // bytes alone in rows of that many bytes (an A8 surface, such as the layout check's masks).
    readPixels(id, ptr, stride) {
      const s = surfaces[id];
      if (!s.canvas || s.canvas.width === 0 || s.canvas.height === 0) return;
      const d = s.ctx.getImageData(0, 0, s.canvas.width, s.canvas.height).data;
      const out = HEAPU8;
      if (stride) {
        const w = s.canvas.width, h = s.canvas.height;
        for (let y = 0; y < h; ++y) {
          for (let x = 0, i = y * w * 4 + 3, o = ptr + y * stride; x < w; ++x, i += 4) out[o + x] = d[i];
        }
        return;
      }
      for (let i = 0; i < d.length; i += 4) {
        const a = d[i + 3];
        out[ptr + i] = Math.round(d[i + 2] * a / 255);
        out[ptr + i + 1] = Math.round(d[i + 1] * a / 255);
        out[ptr + i + 2] = Math.round(d[i] * a / 255);
        out[ptr + i + 3] = a;
      }
    },
    // The rectangle (x, y, w, h) of a canvas alone, in readPixels' layout, rows of w pixels (or, with
    // `stride`, alpha rows of that many bytes). Opaque pixels, most of a frame, only swap red and blue.
    readRect(id, x, y, w, h, ptr, stride) {
      const s = surfaces[id];
      if (!s || !s.canvas || w <= 0 || h <= 0) return;
      const d = s.ctx.getImageData(x, y, w, h).data;
      if (stride) {
        const out = HEAPU8;
        for (let row = 0; row < h; ++row) {
          for (let col = 0, i = row * w * 4 + 3, o = ptr + row * stride; col < w; ++col, i += 4) out[o + col] = d[i];
        }
        return;
      }
      const from = new Uint32Array(d.buffer, d.byteOffset, w * h);  // words A B G R
      const to = new Uint32Array(HEAPU8.buffer, ptr, w * h);  // words A R G B
      for (let i = 0; i < from.length; ++i) {
        const p = from[i], a = p >>> 24;
        if (a === 255) {
          to[i] = (p & 0xFF00FF00) | ((p & 0xFF) << 16) | ((p >>> 16) & 0xFF);
        } else if (a === 0) {
          to[i] = 0;
        } else {
          const r = Math.round((p & 0xFF) * a / 255), g = Math.round(((p >>> 8) & 0xFF) * a / 255);
          to[i] = ((a << 24) | (r << 16) | (g << 8) | Math.round(((p >>> 16) & 0xFF) * a / 255)) >>> 0;
        }
      }
    },
    capture(id, name) {
      const s = surfaces[id];
      if (!s || !s.canvas) return false;
      const png = atob(s.canvas.toDataURL('image/png').split(',')[1]);
      const bytes = new Uint8Array(png.length);
      for (let i = 0; i < png.length; ++i) bytes[i] = png.charCodeAt(i);
      try { FS.writeFile(name, bytes); } catch (e) { return false; }
      return true;
    },
    // Premultiplied ARGB32 rows (bytes B, G, R, A) to a PNG kept under `name`.
    storePixels(name, ptr, w, h, stride) {
      const canvas = document.createElement('canvas');
      canvas.width = w; canvas.height = h;
      const ctx = canvas.getContext('2d');
      const image = ctx.createImageData(w, h);
      const d = image.data;
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          const i = ptr + y * stride + x * 4, o = (y * w + x) * 4;
          const a = HEAPU8[i + 3];
          const un = (c) => (a === 0 ? 0 : Math.min(255, Math.round(c * 255 / a)));
          d[o] = un(HEAPU8[i + 2]); d[o + 1] = un(HEAPU8[i + 1]); d[o + 2] = un(HEAPU8[i]); d[o + 3] = a;
        }
      }
      ctx.putImageData(image, 0, 0);
      // Into the module's in-memory files, where the automation driver moves it to the path asked for.
      const png = atob(canvas.toDataURL('image/png').split(',')[1]);
      const bytes = new Uint8Array(png.length);
      for (let i = 0; i < png.length; ++i) bytes[i] = png.charCodeAt(i);
      try { FS.writeFile(name, bytes); } catch (e) { return false; }
      return true;
    },
    // A picture the driver wrote, as a data URL; null when there is none.
    screenshot(path) {
      let bytes;
      try { bytes = FS.readFile(path); } catch (e) { return null; }
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return 'data:image/png;base64,' + btoa(text);
    },
    color(r, g, b, a) { return `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a})`; },
    // Fitting a label measures the same runs again and again; a face that finishes loading changes them.
    measure(font, text) {
      const key = font + '\n' + text;
      let m = measured.get(key);
      if (m) return m;
      scratch.font = font;
      const t = scratch.measureText(text);
      m = [t.width, t.fontBoundingBoxAscent, t.fontBoundingBoxDescent, t.actualBoundingBoxAscent,
        t.actualBoundingBoxDescent, t.actualBoundingBoxLeft, t.actualBoundingBoxRight];
      if (measured.size > 20000) measured.clear();
      measured.set(key, m);
      return m;
    },
  };
})();
