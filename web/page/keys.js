// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the game plays with, as the window has them: a browser key event to the game's key number
// (the order of ScreenKey), or -1 for a key the browser keeps. Shortcuts with Ctrl, Alt or Meta stay
// the browser's, and so does F11 (its own fullscreen).
var ValenceKeys = (function () {
  'use strict';
  const named = { Escape: 0, Enter: 1, Backspace: 2, ArrowLeft: 4, ArrowRight: 5, Tab: 6, ' ': 7,
    BrowserBack: 8, GoBack: 8 };
  const digit1 = 9;
  function code(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return -1;
    if (Object.prototype.hasOwnProperty.call(named, e.key)) return named[e.key];
    // The digit row by position too, so layouts whose row types other characters unshifted still pick options.
    const m = /^[1-9]$/.exec(e.key) || /^(?:Digit|Numpad)([1-9])$/.exec(e.code || '');
    if (m) return digit1 + Number(m[1] || m[0]) - 1;
    return -1;
  }
  // Keys whose browser default would fight the game: Tab leaves the page, Space scrolls, Backspace and the
  // back key navigate. In the text field, characters and editing keys are the field's.
  // Escape keeps the browser's too, so it still leaves fullscreen.
  function keepsDefault(e, inField) {
    const k = code(e);
    if (k <= 0) return true;
    if (inField) return k !== 1 && k !== 2 && k !== 6;
    return false;
  }
  return { code, keepsDefault };
})();
