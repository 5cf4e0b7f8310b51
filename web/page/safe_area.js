// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's safe area: what a camera cutout, rounded corners or a gesture bar leave free. The browser
// gives it only to CSS (env(safe-area-inset-*), with viewport-fit=cover); two probe elements carry it as their
// size (one for the left and top insets, one for the right and bottom, so that a cutout moving from one
// side to the other changes a size too), and the game gets it in device pixels whenever it changes.
var ValenceSafeArea = (function () {
  'use strict';
  let probes = null;
  let send = null;
  let last = '';

  function make() {
    const probe = (id, across, down) => {
      const el = document.createElement('div');
      el.id = id;
      el.setAttribute('aria-hidden', 'true');
      el.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;padding:0;border:0;' +
        `width:env(safe-area-inset-${across},0px);height:env(safe-area-inset-${down},0px)`;
      document.body.appendChild(el);
      return el;
    };
    probes = [probe('valence-safe-probe-left-top', 'left', 'top'), probe('valence-safe-probe-right-bottom', 'right', 'bottom')];
  }

  // [left, top, right, bottom] in device pixels.
  function insets() {
    const dpr = window.devicePixelRatio || 1;
    const px = (v) => Math.max(0, Math.round((parseFloat(v) || 0) * dpr));
    const [a, b] = probes.map((el) => getComputedStyle(el));
    return [px(a.width), px(a.height), px(b.width), px(b.height)];
  }

  function update() {
    if (!probes || !send) return;
    const now = insets();
    const key = now.join(' ');
    if (key === last) return;
    last = key;
    send(now);
  }

  return {
    // `set([left, top, right, bottom])` hands the insets to the game; called now and on every change.
    attach(set) {
      send = set;
      if (!probes) make();
      update();
      // The probes' sizes are the insets: they change with them, however they change.
      if (window.ResizeObserver) {
        const observer = new ResizeObserver(update);
        for (const el of probes) observer.observe(el);
      }
      window.addEventListener('resize', update);
      if (screen.orientation) screen.orientation.addEventListener('change', update);
    },
    insets: () => (probes ? insets() : [0, 0, 0, 0]),
  };
})();
