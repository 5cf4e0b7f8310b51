// SPDX-License-Identifier: GPL-3.0-or-later
// The page's canvases drawn from still images of them: a canvas drawn into after it was drawn from shows its
// new content when it is drawn from again, however it was drawn into; the title's tilted copies are kept
// from frame to frame. Run by web_test.mjs:
//   await canvasChecks({ openPage, check });

// In the page: for each way of drawing into a canvas, a canvas drawn red onto another, its still image
// left time to arrive, then drawn into blue that way and drawn from again; what the other shows, and
// whether the image had arrived before.
function drawnAgain() {
  const C = ValenceCanvas;
  const size = 4;
  const blue = C.createImage(size, size);
  C.paintColor(blue, 0, 0, 1, 1, true);
  const recording = C.createRecording();
  C.paintColor(recording, 0, 0, 1, 1, false);
  const ways = {
    'a path filled in its context': (id) => {
      const ctx = C.ctx(id);
      ctx.set('fillStyle', 'rgb(0,0,255)');
      ctx.beginPath();
      ctx.rect(0, 0, size, size);
      ctx.fill();
    },
    'a rectangle filled in its context': (id) => {
      const ctx = C.ctx(id);
      ctx.set('fillStyle', 'rgb(0,0,255)');
      ctx.fillRect(0, 0, size, size);
    },
    'a colour painted over it': (id) => C.paintColor(id, 0, 0, 1, 1, true),
    'a canvas drawn onto it': (id) => C.drawImage(id, blue, 1, 0, 0, 1, 0, 0, 1, false, false),
    'a canvas painted onto it': (id) => C.paintSurface(id, blue, [1, 0, 0, 1, 0, 0], 0, 0, 1, false),
    'a recording painted onto it': (id) => C.paintSurface(id, recording, [1, 0, 0, 1, 0, 0], 0, 0, 1, false),
  };
  const pixel = (id) => Array.from(C.surfaces[id].ctx.getImageData(1, 1, 1, 1).data);
  return Promise.all(Object.entries(ways).map(async ([way, draw]) => {
    const from = C.createImage(size, size), to = C.createImage(size, size);
    C.paintColor(from, 1, 0, 0, 1, true);
    C.drawImage(to, from, 1, 0, 0, 1, 0, 0, 1, false, false);
    for (let i = 0; i < 20 && !C.surfaces[from].image; ++i) await new Promise((r) => setTimeout(r, 25));
    const imageMade = !!C.surfaces[from].image;
    draw(from);
    C.drawImage(to, from, 1, 0, 0, 1, 0, 0, 1, false, false);
    const byDrawImage = pixel(to);
    C.paintColor(to, 1, 0, 0, 1, true);
    C.paintSurface(to, from, [1, 0, 0, 1, 0, 0], 0, 0, 1, false);
    const byPaintSurface = pixel(to);
    C.destroy(from);
    C.destroy(to);
    return { way, imageMade, byDrawImage, byPaintSurface };
  }));
}

// The phone's title, held sideways, drawn frame by frame through the driver: once its squares have fallen
// a while, their tilted copies are kept, not made again: the page makes fewer canvases than it draws frames.
// Kept as long as the window keeps its coverage copies, they were remade some thirty a frame.
async function titleCopiesKept(openPage, check) {
  const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
  const page = await openPage('?driver=1&seed=3&lang=English', phone);
  try {
    await page.evaluate(() => window.valence.request('{"cmd":"advance","seconds":4,"draw":true}'));  // the entrance
    const made = await page.evaluate(async () => {
      const C = ValenceCanvas;
      const createImage = C.createImage;
      let count = 0;
      C.createImage = function (w, h) { ++count; return createImage.call(this, w, h); };
      const r = JSON.parse(await window.valence.request('{"cmd":"advance","seconds":2,"draw":true}'));
      C.createImage = createImage;
      return { count, frames: r.drawMs ? r.drawMs.frames : 0 };
    });
    check(made.frames >= 100 && made.count <= made.frames,
      `the phone's falling squares keep their tilted copies: ${made.count} canvases made in ${made.frames} drawn frames`);
  } finally {
    await page.close();
  }
}

export async function canvasChecks({ openPage, check }) {
  await titleCopiesKept(openPage, check);
  const page = await openPage('?driver=1&seed=3&lang=English');
  try {
    const blue = '0,0,255,255';
    for (const r of await page.evaluate(drawnAgain)) {
      check(r.imageMade && String(r.byDrawImage) === blue && String(r.byPaintSurface) === blue,
        `a canvas drawn from, then drawn into with ${r.way}, shows what was drawn when drawn from again ` +
        `(image made ${r.imageMade}; drawn ${r.byDrawImage}, painted ${r.byPaintSurface})`);
    }
  } finally {
    await page.close();
  }
}
