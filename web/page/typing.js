// SPDX-License-Identifier: GPL-3.0-or-later
// Typing with a phone's on-screen keyboard: the keyboard covers the lower part of the page (the visual
// viewport shrinks), where the answer field would sit. While the game takes typing, the stage moves up
// just enough that the field, its feedback and its submit button stay above the keyboard.
var ValenceTyping = (function () {
  'use strict';
  let stage = null;
  let box = () => '';
  let active = false;
  let shift = 0;
  const kClearance = 8;  // CSS px between the field's group and the keyboard

  // How far (CSS px) the stage moves up so that a box of device pixels [x, y, w, h] ends above the
  // visible part of the page; 0 when it is already visible.
  function shiftFor(rect, dpr, viewport) {
    if (!rect) return 0;
    const bottom = (rect[1] + rect[3]) / dpr + kClearance;
    const visibleBottom = viewport.offsetTop + viewport.height;
    const top = rect[1] / dpr;
    // Never so far that the field's own top leaves the visible part.
    return Math.max(0, Math.min(bottom - visibleBottom, top - viewport.offsetTop));
  }

  // The group's place is kept from the last frame that had a focused field, so the answer's feedback
  // stays in view as long as the keyboard does.
  let rect = null;
  function place() {
    if (!stage) return;
    const viewport = window.visualViewport;
    if (active) {
      const text = box();
      if (text) rect = text.split(' ').map(Number);
    }
    const open = document.activeElement && document.activeElement.id === 'valence-input';
    const wanted = open && viewport ? shiftFor(rect, window.devicePixelRatio || 1, viewport) : 0;
    if (wanted === shift) return;
    shift = wanted;
    stage.style.transform = shift ? `translateY(${-shift}px)` : '';
  }

  return {
    attach(options) {
      stage = options.stage;
      box = options.box;
      const field = document.getElementById('valence-input');
      field.addEventListener('focus', place);
      field.addEventListener('blur', place);
      if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', place);
        window.visualViewport.addEventListener('scroll', place);
      }
    },
    // The game starts or stops taking typing.
    follow(on) {
      active = on;
      // The field's place is known once the game has laid the frame out.
      requestAnimationFrame(place);
      place();
    },
    shift: () => shift,
    shiftFor,
  };
})();
