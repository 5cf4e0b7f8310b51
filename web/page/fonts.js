// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own faces (fonts.css, subsets of the Noto fonts made at build time) are loaded before the
// first frame: text is laid out once, in the same faces as in the window, whatever the device has.
var ValenceFonts = (function () {
  'use strict';
  let loaded = null;
  let readyAt = null;
  function sheet() {
    const link = document.querySelector('link[href="fonts.css"]');
    if (!link || link.sheet) return Promise.resolve();
    return new Promise((resolve) => { link.addEventListener('load', resolve); link.addEventListener('error', resolve); });
  }
  return {
    // Settles once every face of fonts.css has loaded (or failed to: the game then starts anyway).
    ready() {
      if (!loaded) {
        loaded = sheet().then(() => Promise.all([...document.fonts].map((face) => face.load().catch((e) => {
          console.warn(`font ${face.family} unavailable: ${e}`);
        })))).then(() => { readyAt = performance.now(); });
      }
      return loaded;
    },
    faces: () => [...document.fonts].map((f) => ({ family: f.family, status: f.status })),
    readyAt: () => readyAt,
  };
})();
// They load while the module downloads and compiles, not after.
ValenceFonts.ready();
