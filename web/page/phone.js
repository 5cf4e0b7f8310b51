// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a phone held upright: the landscape game would be a thin band, so a card asks for the phone
// to be turned and the game's time is held beneath it. Where the browser allows, the first tap goes
// fullscreen and locks landscape, and an installed app locks at once.
var ValencePhone = (function () {
  'use strict';
  let hold = () => {};
  let shown = null;
  let language = 'English';
  let card = null;

  const touchDevice = () => navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  const upright = () => touchDevice() && window.innerHeight > window.innerWidth;

  function build() {
    card = document.createElement('div');
    card.id = 'rotate-card';
    card.setAttribute('role', 'alert');
    // A phone outline that turns a quarter to the right, with the arrow of the turn.
    card.innerHTML = '<svg viewBox="0 0 120 120" aria-hidden="true"><path class="turn" d="M22 34 A46 46 0 0 1 86 18" />' +
      '<path class="turn" d="M78 10 L88 18 L76 25" /><g class="phone"><rect x="42" y="26" width="36" height="68" rx="7" />' +
      '<line x1="54" y1="86" x2="66" y2="86" /></g></svg><p></p>';
    document.body.appendChild(card);
    text();
  }

  function text() {
    // The answer field is named in the game's language too.
    const field = document.getElementById('valence-input');
    if (field) field.setAttribute('aria-label', ValencePageTexts.of(language).answer);
    if (!card) return;
    card.lang = ValencePageTexts.tag(language);
    card.dir = ValencePageTexts.dir(language);
    card.querySelector('p').textContent = ValencePageTexts.of(language).turn;
  }

  // The card is built when first needed, or once the first frame shows (prepare): building it costs the
  // start of a phone held sideways more than the card's use to it.
  function update() {
    const now = upright();
    if (now === shown) return;
    shown = now;
    if (now && !card) build();
    if (card) card.hidden = !now;
    hold(now);
  }

  function lockLandscape() {
    if (!screen.orientation || !screen.orientation.lock) return;
    screen.orientation.lock('landscape').catch(() => {});
  }

  function firstTap(e) {
    if (e.pointerType !== 'touch') return;
    window.removeEventListener('pointerdown', firstTap, true);
    if (document.fullscreenElement || !document.documentElement.requestFullscreen) return lockLandscape();
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(lockLandscape, () => {});
  }

  return {
    // `options.hold(on)` holds the game's time while the card shows; `options.automated` leaves the
    // screen's mode alone (tests resize the page themselves).
    attach(options) {
      hold = options.hold;
      if (options.language) language = options.language;
      text();
      shown = null;
      update();
      if (options.automated) return;
      if (matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) lockLandscape();
      window.addEventListener('pointerdown', firstTap, true);
    },
    setLanguage(name) {
      if (name === language) return;
      language = name;
      text();
    },
    cardShown: () => shown === true,
    update,
    // Builds the card, hidden unless the phone is upright, when the page has a moment.
    prepare() {
      const later = window.requestIdleCallback ? (f, o) => requestIdleCallback(f, o) : (f) => setTimeout(f, 0);
      later(() => {
        if (card) return;
        build();
        card.hidden = shown !== true;
      }, { timeout: 1000 });
    },
  };
})();

window.addEventListener('resize', () => ValencePhone.update());
if (screen.orientation) screen.orientation.addEventListener('change', () => ValencePhone.update());
document.addEventListener('DOMContentLoaded', () => ValencePhone.update());
