// SPDX-License-Identifier: GPL-3.0-or-later
// The screen in words for assistive technology: the game draws into a canvas, which a screen reader
// cannot read, so the page keeps a copy of what is shown (title, question, buttons, score) in real
// elements. Activating one of its buttons taps the game's button where it is drawn; the score and each
// answer's verdict are announced politely. The page's lang and dir follow the game's language.
var ValenceMirror = (function () {
  'use strict';
  let root = null, title, question, buttons, status;
  let tap = () => {};
  let shown = [];
  let score = null;
  let verdict = '';

  function build() {
    root = document.createElement('div');
    root.id = 'screen-words';
    root.innerHTML = '<h1></h1><p></p><div class="buttons"></div><div role="status" aria-live="polite"></div>';
    [title, question, buttons, status] = root.children;
    document.body.appendChild(root);
  }

  function showButtons(list) {
    // Elements are kept where the list keeps its length, so a focused one stays focused.
    while (buttons.children.length > list.length) buttons.lastChild.remove();
    while (buttons.children.length < list.length) {
      const b = document.createElement('button');
      b.type = 'button';
      const index = buttons.children.length;
      b.addEventListener('click', () => {
        const r = shown[index] && shown[index].rect;
        if (r) tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
      });
      buttons.appendChild(b);
    }
    list.forEach((item, i) => { if (buttons.children[i].textContent !== item.label) buttons.children[i].textContent = item.label; });
    shown = list;
  }

  return {
    // `options.tap(x, y)` presses the game at device pixels from the top left.
    attach(options) { tap = options.tap; if (!root) build(); },
    show(json) {
      if (!root) build();
      const s = JSON.parse(json);
      document.documentElement.lang = s.lang;
      document.documentElement.dir = s.dir;
      title.textContent = s.title;
      title.hidden = !s.title;
      question.textContent = s.question;
      question.hidden = !s.question;
      showButtons(s.buttons);
      // The last answer's verdict comes first, until the score moves again.
      if (!score || s.right !== score.right || s.wrong !== score.wrong) {
        verdict = '';
        if (score && s.right === score.right + 1 && s.wrong === score.wrong) verdict = s.rightWord + '. ';
        if (score && s.wrong === score.wrong + 1 && s.right === score.right) verdict = s.wrongWord + '. ';
        score = { right: s.right, wrong: s.wrong };
      }
      const text = s.status ? verdict + s.status : '';
      if (status.textContent !== text) status.textContent = text;
    },
  };
})();
