// SPDX-License-Identifier: GPL-3.0-or-later
// The page's canvases let go and taken again for the next canvas of their size: such a canvas comes back
// blank and in its first state, shows what is drawn into it afresh (never a still image of what it held),
// and the frame or a canvas too large is never kept. A canvas not kept gives its pixels back after the
// frame that lets it go, not inside it. Run by web_test.mjs:
//   await canvasReuseChecks({ openPage, check });

// In the page: each case lets a canvas go in some state and asks for one of its size; what the new one
// is and holds.
function reusedCanvases() {
  const C = ValenceCanvas;
  const pixel = (id) => Array.from(C.surfaces[id].ctx.getImageData(1, 1, 1, 1).data).join(',');
  const results = [];
  const kept = (size, dirty) => {
    const first = C.createImage(size, size);
    const element = C.canvas(first);
    dirty(first);
    C.destroy(first);
    const again = C.createImage(size, size);
    const ctx = C.surfaces[again].ctx;
    const m = ctx.getTransform();
    const r = {
      same: C.canvas(again) === element,
      pixel: pixel(again),
      identity: m.isIdentity,
      alpha: ctx.globalAlpha,
      fill: ctx.fillStyle,
      smoothing: ctx.imageSmoothingEnabled,
      clipped: false,
    };
    // A clip left behind would keep a fill from the canvas's corner.
    ctx.fillStyle = 'rgb(0,255,0)';
    ctx.fillRect(0, 0, size, size);
    r.clipped = Array.from(ctx.getImageData(0, 0, 1, 1).data).join(',') !== '0,255,0,255';
    C.destroy(again);
    return r;
  };
  const cases = {
    'painted red': (id) => C.paintColor(id, 1, 0, 0, 1, true),
    'left moved, faded, clipped and unsmoothed, its saves open': (id) => {
      const ctx = C.ctx(id);
      C.save(id);
      ctx.setTransform(2, 0, 0, 2, 3, 3);
      ctx.globalAlpha = 0.5;
      ctx.fillStyle = 'rgb(255,0,0)';
      ctx.imageSmoothingEnabled = false;
      ctx.beginPath();
      ctx.rect(2, 2, 1, 1);
      ctx.clip();
      ctx.fillRect(0, 0, 8, 8);
    },
  };
  for (const [what, dirty] of Object.entries(cases)) results.push({ what, ...kept(6, dirty) });

  // Drawn from (its still image made), let go and taken again: what it shows drawn from, then drawn blue.
  const stale = async () => {
    const from = C.createImage(4, 4), to = C.createImage(4, 4);
    C.paintColor(from, 1, 0, 0, 1, true);
    C.drawImage(to, from, 1, 0, 0, 1, 0, 0, 1, false, false);
    for (let i = 0; i < 20 && !C.surfaces[from].image; ++i) await new Promise((r) => setTimeout(r, 25));
    const element = C.canvas(from);
    C.destroy(from);
    const again = C.createImage(4, 4);
    const same = C.canvas(again) === element;
    // Drawn from before anything is drawn into it: blank, not the image of what it held.
    C.paintColor(to, 0, 0, 0, 0, true);
    C.drawImage(to, again, 1, 0, 0, 1, 0, 0, 1, false, false);
    const blank = pixel(to);
    C.paintColor(again, 0, 0, 1, 1, true);
    C.paintColor(to, 0, 0, 0, 0, true);
    C.drawImage(to, again, 1, 0, 0, 1, 0, 0, 1, false, false);
    const shown = pixel(to);
    C.destroy(again);
    C.destroy(to);
    return { same, blank, shown };
  };

  // Not kept: a canvas larger than the spares take, and the canvas on the page.
  const large = C.createImage(1024, 512);
  const largeElement = C.canvas(large);
  C.destroy(large);
  const heldInFrame = largeElement.width * largeElement.height > 0;
  const largeAgain = C.createImage(1024, 512);
  const largeKept = C.canvas(largeAgain) === largeElement;
  C.destroy(largeAgain);
  const shown = C.createImage(8, 8);
  const shownElement = C.canvas(shown);
  document.body.appendChild(shownElement);
  C.destroy(shown);
  shownElement.remove();
  const shownAgain = C.createImage(8, 8);
  const shownKept = C.canvas(shownAgain) === shownElement;
  C.destroy(shownAgain);

  // The spares stay within their bytes however many are let go.
  const many = [];
  for (let i = 0; i < 80; ++i) many.push(C.createImage(300 + i, 300));
  for (const id of many) C.destroy(id);
  const spares = C.spareCanvases();
  const freedAfter = new Promise((r) => setTimeout(r, 0)).then(() => largeElement.width * largeElement.height === 0);
  return Promise.all([stale(), freedAfter]).then(([s, freed]) => ({ results, stale: s, largeKept, shownKept, spares,
    heldInFrame, freed }));
}

export async function canvasReuseChecks({ openPage, check }) {
  const page = await openPage('?driver=1&seed=3&lang=English');
  try {
    const r = await page.evaluate(reusedCanvases);
    for (const c of r.results) {
      check(c.same && c.pixel === '0,0,0,0' && c.identity && c.alpha === 1 && c.fill === '#000000' && c.smoothing &&
        !c.clipped,
        `a canvas let go ${c.what} comes back for the next of its size blank and in its first state ` +
        `(${JSON.stringify(c)})`);
    }
    check(r.stale.same && r.stale.blank === '0,0,0,0' && r.stale.shown === '0,0,255,255',
      `a canvas drawn from, let go and taken again shows blank, then what is drawn into it afresh ` +
      `(${JSON.stringify(r.stale)})`);
    check(!r.largeKept && !r.shownKept,
      `neither a canvas too large nor one on the page is kept (large ${r.largeKept}, on the page ${r.shownKept})`);
    check(r.heldInFrame && r.freed,
      `a canvas not kept gives its pixels back after the frame that lets it go (held in it ${r.heldInFrame}, ` +
      `given back after ${r.freed})`);
    check(r.spares.bytes <= 8 << 20 && r.spares.taken > 0,
      `the canvases kept stay within 8 MiB (${JSON.stringify(r.spares)})`);
  } finally {
    await page.close();
  }
}
