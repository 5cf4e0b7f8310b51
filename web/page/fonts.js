// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own faces (fonts.css, subsets of the Noto fonts made at build time): text is laid out in the
// same faces as in the window, whatever the device has. The first screen shows one language, so only its
// faces are waited for before the first frame (`first`); the others load right after it (`all`), and the
// page hands the game no input until they have, so that no later screen (the language tiles show every
// script) is laid out without its face.
var ValenceFonts = (function () {
  'use strict';
  const everyLanguage = 'Noto Sans';
  const script = {
    Arabic: 'Noto Sans Arabic', Japanese: 'Noto Sans CJK JP', Korean: 'Noto Sans CJK KR',
    ChineseSimplified: 'Noto Sans CJK SC', ChineseTraditional: 'Noto Sans CJK TC',
  };
  const loading = new Map();  // family -> promise of its faces loaded
  let all = null;
  let readyAt = null;
  let firstAt = null;
  function sheet() {
    const link = document.querySelector('link[href="fonts.css"]');
    if (!link || link.sheet) return Promise.resolve();
    return new Promise((resolve) => { link.addEventListener('load', resolve); link.addEventListener('error', resolve); });
  }
  // Settles once every face of the families has loaded (or failed to: the game then starts anyway).
  function load(families) {
    return sheet().then(() => Promise.all(families.map((family) => {
      if (!loading.has(family)) {
        const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, '') === family);
        loading.set(family, Promise.all(faces.map((face) => face.load().catch((e) => {
          console.warn(`font ${face.family} unavailable: ${e}`);
        }))));
      }
      return loading.get(family);
    })));
  }
  const familiesOf = (language) => [everyLanguage].concat(script[language] ? [script[language]] : []);
  return {
    // The faces the game's texts in `language` (its English name) need.
    first(language) {
      return load(familiesOf(language)).then(() => {
        if (firstAt === null) { firstAt = performance.now(); performance.mark('valence:fonts-first'); }
      });
    },
    // Settles once every face of fonts.css has loaded (or failed to).
    all() {
      if (!all) {
        all = sheet().then(() => load([...new Set([...document.fonts].map((f) => f.family.replace(/"/g, '')))]))
          .then(() => { readyAt = performance.now(); performance.mark('valence:fonts'); });
      }
      return all;
    },
    faces: () => [...document.fonts].map((f) => ({ family: f.family, status: f.status })),
    // When every face had loaded, and when the first screen's had (null until then).
    readyAt: () => readyAt,
    firstAt: () => firstAt,
  };
})();
