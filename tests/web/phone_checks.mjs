// SPDX-License-Identifier: GPL-3.0-or-later
// The page as a phone and a keyboard player meet it: each check takes the web test's helpers
// ({ browser, served, openPage, ok, state, settle, startQuiz, waitAnswered, check, phoneDir }) and opens its own pages.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

export const phoneLandscape = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
export const phoneUpright = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

async function waitFor(t, page, what, test) {
  for (let i = 0; i < 100; ++i) {
    const s = await t.state(page);
    if (test(s)) return s;
    await t.ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  throw new Error(`${what} never happened`);
}

export async function picture(t, page, name) {
  if (!t.phoneDir) return;
  mkdirSync(t.phoneDir, { recursive: true });
  await page.screenshot({ path: path.join(t.phoneDir, `${name}.png`) });
}

// A whole multiple-choice quiz from the title with the keys alone: arrows turn the menus, Enter and
// Space press their main buttons, digits pick options; then Tab rings a button and the mouse's back
// button goes back.
export async function keysAlone(t) {
  const page = await t.openPage('?driver=1&seed=5&lang=English');
  const press = async (key) => { await page.keyboard.press(key); await t.settle(page); };
  const turn = async (menu, target) => {
    for (let i = 0; i < 20; ++i) {
      const current = (await t.state(page))[`${menu}_Scroller`]._currentPage;
      if (current === target) return;
      await press(current < target ? 'ArrowRight' : 'ArrowLeft');
    }
    throw new Error(`the arrow keys never turned ${menu} to page ${target}`);
  };
  await t.ok(page, { cmd: 'advance', seconds: 3 });
  await t.settle(page);
  await press('Enter');
  t.check((await t.state(page)).currentMenu === 2, 'keys: Enter on the title opens the format menu');
  await turn('m2', 1);
  await press(' ');
  t.check((await t.state(page)).currentMenu === 3, 'keys: the arrows turn the format menu and Space chooses');
  await turn('m3', 0);
  await press('Enter');
  await turn('m4', 1);
  await press('Enter');
  let s = await waitFor(t, page, 'a question by keys', (x) => x.currentElement !== null && x.canClickButtons);
  t.check(s.currentGameFormat === 'MC', 'keys: a multiple-choice quiz started from the title by keys');
  const questions = s.numOfQuestions;
  for (let q = 0; q < questions; ++q) {
    s = await t.state(page);
    if (s.currentMenu === 6) break;
    await page.keyboard.press(String(s.multipleChoiceOptions.indexOf(s.currentElement) + 1));
    s = await t.waitAnswered(page, q + 1);
  }
  await t.ok(page, { cmd: 'advance', seconds: 2 });
  s = await t.state(page);
  t.check(s.currentMenu === 6 && s.correctVal === questions, `keys: digits answered the whole quiz (${s.correctVal}/${questions})`);
  await t.settle(page);
  await press('Tab');
  const ring = (await t.ok(page, { cmd: 'get', name: 'focusRing' })).activeSelf;
  await press('Tab');
  const second = (await t.ok(page, { cmd: 'get', name: 'focusRing' })).worldRect;
  await page.keyboard.down('Shift');
  await press('Tab');
  await page.keyboard.up('Shift');
  const back = (await t.ok(page, { cmd: 'get', name: 'focusRing' })).worldRect;
  t.check(ring && JSON.stringify(second) !== JSON.stringify(back), 'keys: Tab rings a button and Shift+Tab moves the ring back');
  await t.ok(page, { cmd: 'advance', seconds: 3 });
  await t.settle(page);
  await page.mouse.move(20, 200);
  await page.mouse.down({ button: 'back' });
  await page.mouse.up({ button: 'back' });
  await t.settle(page);
  await t.ok(page, { cmd: 'advance', seconds: 2 });
  s = await t.state(page);
  t.check(s.currentMenu !== 6 && page.url().includes('driver=1'), `keys: the mouse's back button goes back in the game (menu ${s.currentMenu})`);
  await page.close();
}

const cardState = (page) => page.evaluate(() => {
  const card = document.getElementById('rotate-card');
  // Shown means covering the game: what lies at the screen's centre and corner is the card.
  const covers = (x, y) => card.contains(document.elementFromPoint(x, y));
  return card ? { shown: !card.hidden && covers(innerWidth / 2, innerHeight / 2) && covers(2, 2), text: card.textContent, lang: card.lang,
    dir: card.dir } : { shown: false };
});

// Upright, a card in the player's language covers the game and its clock waits; sideways, the game plays.
export async function rotateCard(t) {
  for (const [language, tag, dir] of [['English', 'en', 'ltr'], ['Arabic', 'ar', 'rtl'], ['Japanese', 'ja', 'ltr']]) {
    // A fresh profile: a stored language would win over the address's.
    const context = await t.browser.createBrowserContext();
    const page = await t.openPage(`?driver=1&seed=5&lang=${language}`, phoneUpright, context);
    await t.ok(page, { cmd: 'advance', seconds: 1 });
    const card = await cardState(page);
    const wanted = await page.evaluate((l) => ValencePageTexts.of(l).turn, language);
    t.check(card.shown && card.text === wanted && card.lang.split('-')[0] === tag && card.dir === dir,
      `rotate card: shown upright in ${language} (${JSON.stringify(card)})`);
    await picture(t, page, `rotate-card-${language}`);
    await context.close();
  }
  const page = await t.openPage('?driver=1&seed=5&lang=English', phoneLandscape);
  t.check(!(await cardState(page)).shown, 'rotate card: not shown on a phone held sideways');
  await t.ok(page, { cmd: 'advance', seconds: 3 });
  const s = await t.startQuiz(page, 1, 0, 1);
  await t.ok(page, { cmd: 'advance', seconds: 2 });
  const clock = async () => (await t.state(page)).timerVal;
  const before = await clock();
  await page.setViewport(phoneUpright);
  await page.waitForFunction(() => !document.getElementById('rotate-card').hidden, { timeout: 10000 }).catch(() => {});
  await t.ok(page, { cmd: 'advance', seconds: 5 });
  const held = await clock();
  await page.setViewport(phoneLandscape);
  await page.waitForFunction(() => document.getElementById('rotate-card').hidden, { timeout: 10000 }).catch(() => {});
  await t.ok(page, { cmd: 'advance', seconds: 5 });
  const after = await clock();
  t.check(s.currentGameFormat === 'MC' && held === before && after === before + 5,
    `rotate card: the quiz clock waits under the card and runs sideways (${before}, ${held}, ${after})`);
  await picture(t, page, 'quiz-sideways-English');
  await page.close();
}

// The browser's visual viewport replaced before the page runs, so that a test can open an on-screen
// keyboard of `height` CSS px over the lower part of the page, as a phone's does.
function fakeKeyboard() {
  const viewport = new EventTarget();
  let covered = 0;
  Object.defineProperties(viewport, {
    offsetTop: { get: () => 0 }, offsetLeft: { get: () => 0 }, scale: { get: () => 1 },
    width: { get: () => innerWidth }, height: { get: () => innerHeight - covered },
  });
  Object.defineProperty(window, 'visualViewport', { value: viewport });
  window.openKeyboard = (height) => { covered = height; viewport.dispatchEvent(new Event('resize')); };
}

// A text-input quiz typed on a phone with its keyboard open: the tap on the field focuses the page's input
// inside the tap, and the field with its feedback stays above the keyboard.
export async function keyboardTyping(t) {
  for (const language of ['English', 'Arabic', 'Japanese']) {
    const context = await t.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(fakeKeyboard);
    await page.setViewport(phoneLandscape);
    await page.goto(`${t.origin}/index.html?driver=1&seed=5&lang=${language}`);
    await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
    await t.ok(page, { cmd: 'advance', seconds: 3 });
    let s = await t.startQuiz(page, 2, 0, 1);
    // The keyboard was closed by the player: a tap on the field must focus the input inside the tap.
    // Inside the tap: while the browser dispatches the finger's release (the listeners on the way down
    // and up the tree bracket the page's own).
    await page.evaluate(() => {
      window.focusedInTap = null;
      let inRelease = false;
      window.addEventListener('pointerup', () => { inRelease = true; }, true);
      window.addEventListener('pointerup', () => { inRelease = false; });
      document.getElementById('valence-input').addEventListener('focus', () => { window.focusedInTap = inRelease; });
      document.getElementById('valence-input').blur();
    });
    await new Promise((resolve) => setTimeout(resolve, 100));
    const field = (await t.ok(page, { cmd: 'get', name: s.currentLanguage === 'Japanese' ? 'q_TextInput_InputField_Basic' : 'q_TextInput_InputField_Rich' })).worldRect;
    const dpr = phoneLandscape.deviceScaleFactor;
    await page.touchscreen.tap((field[0] + field[2] / 2) / dpr, (field[1] + field[3] / 2) / dpr);
    const inTap = await page.evaluate(() => window.focusedInTap);
    t.check(inTap === true, `typing (${language}): a tap on the field focuses the page's input inside the tap (${inTap})`);
    const keyboard = 230;
    await page.evaluate((h) => window.openKeyboard(h), keyboard);
    await t.ok(page, { cmd: 'frames', n: 1 });
    // How far the stage is moved up, and where the keyboard begins (CSS px).
    const visible = async () => page.evaluate((covered) => ({ shift: ValenceTyping.shift(), bottom: innerHeight - covered }),
      keyboard);
    const groupBottom = async () => {
      const g = (await t.ok(page, { cmd: 'get', name: 'q_TextInput' })).worldRect;
      return (g[1] + g[3]) / dpr;
    };
    const before = await groupBottom();
    await page.type('#valence-input', String(s.currentElement));
    await t.ok(page, { cmd: 'frames', n: 1 });
    const v = await visible();
    const typedAt = (await groupBottom()) - v.shift;
    t.check(before > v.bottom && typedAt <= v.bottom,
      `typing (${language}): the field moves above the keyboard (bottom ${Math.round(before)} -> ${Math.round(typedAt)}, keyboard from ${v.bottom})`);
    await picture(t, page, `typing-keyboard-${language}`);
    await page.keyboard.press('Enter');
    await t.ok(page, { cmd: 'advance', seconds: 0.5 });
    const fed = await visible();
    const feedbackAt = (await groupBottom()) - fed.shift;
    t.check(feedbackAt <= fed.bottom, `typing (${language}): the answer's feedback stays above the keyboard (${Math.round(feedbackAt)})`);
    await picture(t, page, `typing-feedback-${language}`);
    s = await t.waitAnswered(page, 1);
    t.check(s.correctVal === 1, `typing (${language}): the typed answer counted (${s.correctVal} right)`);
    await context.close();
  }
}

// The accessibility tree of a multiple-choice question: its text, the six options as buttons, the score
// in a live region; activating an option's button answers; lang and dir follow the game's language.
export async function accessibilityTree(t) {
  for (const [language, tag, dir] of [['English', 'en', 'ltr'], ['Arabic', 'ar', 'rtl'], ['Japanese', 'ja', 'ltr']]) {
    const context = await t.browser.createBrowserContext();
    const page = await t.openPage(`?driver=1&seed=5&lang=${language}`, phoneLandscape, context);
    await t.ok(page, { cmd: 'advance', seconds: 3 });
    const s = await t.startQuiz(page, 1, 0, 1);
    const cdp = await page.createCDPSession();
    const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored)
      .map((n) => ({ role: n.role && n.role.value, name: n.name && n.name.value || '' }));
    const nodes = await tree();
    const buttons = nodes.filter((n) => n.role === 'button').map((n) => n.name);
    const digits = (x) => x.replace(/[٠-٩]/g, (d) => String(d.charCodeAt(0) - 0x660));
    const options = s.multipleChoiceOptions.filter((z) => buttons.some((b) => digits(b).split(/\D+/).includes(String(z))));
    const question = await page.evaluate(() => document.querySelector('#screen-words p').textContent);
    // A live region takes no name from its text: its text is the static text inside it.
    const statusText = () => page.evaluate(() => document.querySelector('#screen-words [role=status]').textContent);
    const inTree = (list, text) => list.some((n) => n.role === 'status') && list.some((n) => n.role === 'StaticText' && n.name === text);
    const status = { name: await statusText() };
    status.inTree = inTree(nodes, status.name);
    const html = await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);
    const answerName = await page.evaluate((l) => document.getElementById('valence-input').getAttribute('aria-label') ===
      ValencePageTexts.of(l).answer, language);
    t.check(options.length === 6 && question.length > 0 && nodes.some((n) => n.name === question),
      `accessibility (${language}): the question "${question}" and the six options are in the tree (${buttons.length} buttons)`);
    t.check(status.inTree && answerName && /0/.test(digits(status.name)) && html[0].split('-')[0] === tag && html[1] === dir,
      `accessibility (${language}): the score "${status.name}" is a live status, the answer field is named; lang ${html[0]}, dir ${html[1]}`);
    // Pressing the right option's button answers the question, and the verdict is announced.
    const right = s.multipleChoiceOptions.indexOf(s.currentElement);
    const index = await page.evaluate((z) => [...document.querySelectorAll('#screen-words button')]
      .findIndex((b) => b.textContent.replace(/[٠-٩]/g, (d) => String(d.charCodeAt(0) - 0x660)).split(/\D+/).includes(String(z))), s.currentElement);
    await page.evaluate((i) => document.querySelectorAll('#screen-words button')[i].click(), index);
    const after = await t.waitAnswered(page, 1);
    const announced = { name: await statusText() };
    announced.inTree = inTree(await tree(), announced.name);
    t.check(right >= 0 && after.correctVal === 1 && announced.inTree && announced.name.includes('. ') && announced.name !== status.name,
      `accessibility (${language}): activating the option's button answers it ("${announced && announced.name}")`);
    await context.close();
  }
}

// The page's text is set in the game's faces, served by the page and loaded before the first frame.
export async function fontsFromThePage(t) {
  for (const language of ['English', 'Arabic', 'Japanese']) {
    const context = await t.browser.createBrowserContext();
    const page = await t.openPage(`?driver=1&seed=5&lang=${language}`, phoneLandscape, context);
    const faces = await page.evaluate(() => ValenceFonts.faces());
    const order = await page.evaluate(() => [ValenceFonts.readyAt(), window.valence.timing.firstFrameAt]);
    const woff2 = t.served.filter((name) => name.endsWith('.woff2'));
    t.check(faces.length === 6 && faces.every((f) => f.status === 'loaded') && order[0] !== null && order[0] <= order[1] &&
      woff2.length >= 6, `fonts (${language}): six faces loaded from the page before the first frame (${JSON.stringify(faces)})`);
    // What the page writes itself (the screen in words) is drawn in those faces only, none of the system's.
    await t.ok(page, { cmd: 'advance', seconds: 3 });
    await t.startQuiz(page, 1, 0, 1);
    const cdp = await page.createCDPSession();
    await cdp.send('DOM.enable');
    await cdp.send('CSS.enable');
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#screen-words p' });
    const used = (await cdp.send('CSS.getPlatformFontsForNode', { nodeId })).fonts;
    t.check(used.length > 0 && used.every((f) => f.isCustomFont),
      `fonts (${language}): the question is set in the page's faces alone (${used.map((f) => f.familyName).join(', ')})`);
    await context.close();
  }
}

// The browser's prefers-reduced-motion: the title's squares stand still, the answer boxes come upright,
// and the rotate card's phone does not turn.
export async function reducedMotion(t) {
  for (const reduce of [false, true]) {
    const context = await t.browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
    await page.setViewport(phoneLandscape);
    await page.goto(`${t.origin}/index.html?driver=1&seed=5&lang=English`);
    await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
    await t.ok(page, { cmd: 'advance', seconds: 3 });
    const square = async () => (await t.ok(page, { cmd: 'get', name: 'bgElement_1_H' })).worldRect[1];
    const before = await square();
    await t.ok(page, { cmd: 'advance', seconds: 1 });
    const moved = (await square()) !== before;
    await t.startQuiz(page, 1, 0, 1);
    let tilted = 0;
    for (let i = 1; i <= 6; ++i) {
      if (Math.abs((await t.ok(page, { cmd: 'get', name: `q_OptionFrame_${i}` })).rotation) > 0.5) tilted++;
    }
    await picture(t, page, `quiz-${reduce ? 'reduced' : 'full'}-motion`);
    await page.setViewport(phoneUpright);
    const turning = await page.evaluate(() => getComputedStyle(document.querySelector('#rotate-card .phone')).animationName);
    t.check(moved === !reduce && (tilted > 0) === !reduce && (turning === 'none') === reduce,
      `reduced motion ${reduce ? 'asked' : 'not asked'}: squares ${moved ? 'fall' : 'still'}, ${tilted} boxes tilted, card phone ${turning}`);
    await context.close();
  }
}

// A module that does not load says so, in the player's language, instead of loading for ever.
export async function loadFailure(t) {
  for (const [file, language] of [['valence.js', 'Japanese'], ['valence.wasm', 'Arabic']]) {
    const context = await t.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (r) => (r.url().includes(file) ? r.abort() : r.continue()));
    await page.setViewport(phoneLandscape);
    await page.goto(`${t.origin}/index.html?lang=${language}`);
    const wanted = await page.evaluate((l) => ValencePageTexts.of(l).failed, language);
    const said = await page.waitForFunction((w) => document.getElementById('status').textContent === w, { timeout: 30000 }, wanted)
      .then(() => true, () => false);
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    t.check(said, `load failure (${file} missing, ${language}): the page says so ("${text}")`);
    await picture(t, page, `load-failure-${language}`);
    await context.close();
  }
}

// A player's finger on the plain page (no driver, real time), held sideways: short taps, one with a
// finger's jitter, through the title and the menus to a question, each where a driver page of the same
// size shows the button; and a touch the browser cancels (an edge swipe) presses nothing.
export async function touchOnThePlainPage(t) {
  const dpr = phoneLandscape.deviceScaleFactor;
  // The page's copy of the screen in words says where the game is.
  const words = (page) => page.evaluate(() => {
    const root = document.getElementById('screen-words');
    return root ? { title: root.querySelector('h1').textContent, question: root.querySelector('p').textContent,
      count: root.querySelectorAll('button').length, buttons: [...root.querySelectorAll('button')].map((b) => b.textContent) }
      : { title: '', question: '', count: 0, buttons: [] };
  });
  // Start, the first format, the first question type, the first level, Start: each button's centre and
  // the screen it leads to, as the guide shows them (a question's words are the game's draw: not compared).
  const steps = ['m1_Start_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button', 'm4_Start_Button'];
  const centres = [];
  const leads = [];
  {
    const context = await t.browser.createBrowserContext();
    const guide = await t.openPage('?driver=1&seed=5&lang=English', phoneLandscape, context);
    await t.ok(guide, { cmd: 'advance', seconds: 3 });
    await t.settle(guide);
    for (const name of steps) {
      const [x, y, w, h] = (await t.ok(guide, { cmd: 'get', name })).worldRect;
      centres.push([(x + w / 2) / dpr, (y + h / 2) / dpr]);
      await t.ok(guide, { cmd: 'tap', name });
      await t.settle(guide);
      // The copy follows the screen a few times a second.
      await t.ok(guide, { cmd: 'advance', seconds: 0.5 });
      leads.push(await words(guide));
    }
    await context.close();
  }
  const context = await t.browser.createBrowserContext();
  const page = await t.openPage('?seed=5&lang=English', phoneLandscape, context);
  const cdp = await page.createCDPSession();
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (test, seconds) => {
    for (let i = 0; i < seconds * 10; ++i) {
      const w = await words(page);
      if (test(w)) return w;
      await pause(100);
    }
    return words(page);
  };
  // After the title's entrance.
  const title = await until((w) => w.buttons.includes('Start'), 30);
  await pause(1500);
  const [sx, sy] = centres[0];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: sx, y: sy }] });
  await pause(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  await pause(1500);
  const cancelled = await words(page);
  t.check(title.buttons.includes('Start') && cancelled.title === title.title && cancelled.buttons.includes('Start'),
    `touch on the plain page: a cancelled touch on Start presses nothing (still "${cancelled.title}")`);
  const reached = [];
  for (let i = 0; i < centres.length; ++i) {
    const [x, y] = centres[i];
    if (i === 2) {
      // A finger that moves a pixel or two while it is down.
      const point = (d) => ({ x: x + d, y: y + d, radiusX: 10, radiusY: 10, force: 1 });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(0)] });
      await pause(50);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point(2)] });
      await pause(50);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await page.touchscreen.tap(x, y);
    }
    const want = leads[i];
    const last = i === centres.length - 1;
    const w = await until((v) => v.title === want.title && v.count === want.count && (last ? v.question !== '' : v.question === want.question), 20);
    const arrived = w.title === want.title && w.count === want.count && (last ? w.question !== '' : w.question === want.question);
    reached.push(`${steps[i]} -> ${arrived ? 'ok' : JSON.stringify(w)}`);
    if (!arrived) break;
    // The next screen's entrance.
    await pause(1500);
  }
  t.check(reached.length === steps.length && reached.every((r) => r.endsWith('ok')),
    `touch on the plain page: taps reach a question (${reached.join(', ')})`);
  await picture(t, page, 'touch-plain-question');
  await context.close();
}

export async function phoneChecks(t) {
  for (const run of [keysAlone, rotateCard, keyboardTyping, accessibilityTree, fontsFromThePage, reducedMotion,
    loadFailure, touchOnThePlainPage]) {
    try {
      await run(t);
    } catch (e) {
      t.check(false, `${run.name}: ${e && e.stack || e}`);
    }
  }
}
