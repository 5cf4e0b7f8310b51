// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build in real Chromium: serves build-web/ on 127.0.0.1, plays a multiple-choice, a
// text-input (typed into the page's input element) and a periodic-table quiz to the end screen through
// window.valence.request, reloads and finds the best scores and histories kept, compares the title and a
// quiz screen with the desktop build's screenshots, and reloads offline from the service worker's copy.
// Usage: node web_test.mjs BUILD_WEB_DIR DESKTOP_VALENCE [--text-report DESKTOP_REPORT] [--phone OUT_DIR]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { phoneChecks } from './phone_checks.mjs';
import { checkReviewMode } from './review_mode_check.mjs';
import { pageServingChecks } from './page_serving_checks.mjs';
import { layoutReadChecks } from './layout_read_checks.mjs';
import { safeAreaCheck } from './safe_area_check.mjs';
import { checkLineBreaks } from './line_break_check.mjs';
import { canvasChecks } from './canvas_checks.mjs';
import { canvasReuseChecks } from './canvas_reuse_checks.mjs';
import { fontOrderCheck } from './font_order_check.mjs';
import { startCostCheck } from './start_cost_check.mjs';

const [buildWeb, desktopBinary] = process.argv.slice(2);
const phoneDir = argAfter('--phone');
const textReportFile = argAfter('--text-report');
if (!buildWeb || !desktopBinary) {
  console.error('usage: node web_test.mjs BUILD_WEB_DIR DESKTOP_VALENCE [--text-report FILE] [--phone DIR]');
  process.exit(2);
}
function argAfter(flag) {
  const i = process.argv.indexOf(flag);
  return i > 0 ? process.argv[i + 1] : null;
}

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures++;
}

// --- a static server for build-web/, ended with the test
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.css': 'text/css', '.woff2': 'font/woff2' };
const served = [];
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
  if (name.includes('..') || name.includes('/')) { res.writeHead(404).end(); return; }
  try {
    const body = readFileSync(path.join(buildWeb, name));
    served.push(name);
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- Debian's Chromium; its sandbox cannot run as root
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
  .toString().trim();
const args = ['--disable-gpu', '--font-render-hinting=none', '--disable-features=Translate', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const profile = mkdtempSync(path.join(os.tmpdir(), 'valence-web-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });

const W = 1280, H = 720;
async function openPage(query, viewport = { width: W, height: H, deviceScaleFactor: 1 }, context = browser) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { console.log('page error: ' + e.message); failures++; });
  await page.setViewport(viewport);
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  return page;
}
const ask = (page, request) => page.evaluate((line) => window.valence.request(line), JSON.stringify(request))
  .then((text) => JSON.parse(text));
async function ok(page, request) {
  const r = await ask(page, request);
  if (!r.ok) throw new Error(`${JSON.stringify(request)} -> ${r.error}`);
  return r;
}
const state = async (page) => (await ok(page, { cmd: 'state' })).state;
// One frame first: a tap's transition starts on the next frame, not inside the tap.
async function settle(page) {
  await ok(page, { cmd: 'frames', n: 1 });
  for (let i = 0; i < 200; ++i) {
    if ((await state(page)).canClickButtons) return;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  throw new Error('the buttons never took presses again');
}
async function tap(page, name, within) {
  const r = await ok(page, within ? { cmd: 'tap', name, within } : { cmd: 'tap', name });
  if (r.hit !== name) throw new Error(`tap ${name} hit ${r.hit}`);
  await settle(page);
}
// A tap says whether the game took it: the start button's is taken, and one on the settings button
// while the menu switch holds the lock is refused; back to the title after.
async function checkTapAnswers(page) {
  const started = await ok(page, { cmd: 'tap', name: 'm1_Start_Button' });
  check(started.hit === 'm1_Start_Button' && started.taken === true, `a tap the game takes says so (${JSON.stringify(started)})`);
  const refused = await ok(page, { cmd: 'tap', name: 'settingsButton' });
  check(refused.hit === 'settingsButton' && refused.taken === false && refused.why === 'input locked',
    `a tap the lock refuses says so (${JSON.stringify(refused)})`);
  await settle(page);
  check((await state(page)).currentMenu === 2, 'the refused tap did nothing');
  await tap(page, 'backButton');
}
// A scroller keeps its page between visits: turn it to `target` by its arrows.
async function turnTo(page, menu, target) {
  for (let i = 0; i < 40; ++i) {
    const current = (await state(page))[`${menu}_Scroller`]._currentPage;
    if (current === target) return;
    await tap(page, `${menu}_${current < target ? 'Next' : 'Prev'}_Button`);
  }
  throw new Error(`${menu} never reached page ${target}`);
}
// Title to the first question of a format (page of the format scroller), type page and level page.
async function startQuiz(page, formatPage, typePage, levelPage) {
  await tap(page, 'm1_Start_Button');
  await turnTo(page, 'm2', formatPage);
  await tap(page, 'm2_Select_Button');
  await turnTo(page, 'm3', typePage);
  await tap(page, 'm3_Select_Button');
  await turnTo(page, 'm4', levelPage);
  await tap(page, 'm4_Start_Button');
  for (let i = 0; i < 100; ++i) {
    const s = await state(page);
    if (s.currentElement !== null && s.canClickButtons) return s;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  const last = await state(page);
  throw new Error('no question was asked: ' + JSON.stringify({ menu: last.currentMenu, format: last.currentGameFormat, element: last.currentElement, can: last.canClickButtons, level: last.currentLevel }));
}
async function waitAnswered(page, count) {
  for (let i = 0; i < 100; ++i) {
    const s = await state(page);
    if (s.correctVal + s.incorrectVal >= count && s.canClickButtons) return s;
    if (s.currentMenu === 6) return s;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  const last = await state(page);
  throw new Error('the answer was never judged: ' + JSON.stringify({ menu: last.currentMenu, right: last.correctVal,
    wrong: last.incorrectVal, can: last.canClickButtons, asked: last.currentElement }));
}
async function backToTitle(page) {
  await ok(page, { cmd: 'advance', seconds: 4 });
  for (let i = 0; i < 6 && (await state(page)).currentMenu !== 1; ++i) await tap(page, 'backButton');
}
const symbols = 'H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca'.split(' ');

// The desktop build's frame after the same requests, as a data URL.
function desktopShot(requests, file) {
  const lines = requests.map((r) => JSON.stringify(r)).concat([JSON.stringify({ cmd: 'screenshot', path: file }),
    JSON.stringify({ cmd: 'quit' })]).join('\n') + '\n';
  const prefs = path.join(profile, 'desktop-prefs.sqlite');
  rmSync(prefs, { force: true });
  execFileSync(desktopBinary, ['--headless', '--driver', '--screen', `${W}x${H}`, '--seed', '5', '--lang', 'English',
    '--prefs', prefs], { input: lines, stdio: ['pipe', 'ignore', 'ignore'], timeout: 60000 });
  return 'data:image/png;base64,' + readFileSync(file).toString('base64');
}
// Per-pixel comparison in the page: the share of pixels whose channels differ by more than 48, and
// the mean absolute difference per channel.
async function compare(page, a, b) {
  return page.evaluate(async (srcA, srcB) => {
    const load = (src) => new Promise((resolve) => { const i = new Image(); i.onload = () => resolve(i); i.src = src; });
    const [ia, ib] = await Promise.all([load(srcA), load(srcB)]);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const x = c.getContext('2d');
      x.drawImage(img, 0, 0);
      return x.getImageData(0, 0, img.width, img.height).data;
    };
    if (ia.width !== ib.width || ia.height !== ib.height) return { sameSize: false };
    const pa = pixels(ia), pb = pixels(ib);
    let far = 0, sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) { const d = Math.abs(pa[i + k] - pb[i + k]); sum += d; worst = Math.max(worst, d); }
      if (worst > 48) far++;
    }
    const n = pa.length / 4;
    return { sameSize: true, farShare: far / n, meanDiff: sum / (3 * n) };
  }, a, b);
}

try {
  const page = await openPage('?driver=1&seed=5&lang=English');
  const title = await state(page);
  check(title.currentMenu === 1, 'the page starts on the title');

  // --- the title next to the desktop's
  const titleSteps = [{ cmd: 'advance', seconds: 3 }];
  for (const r of titleSteps) await ok(page, r);
  await ok(page, { cmd: 'screenshot', path: 'title' });
  const webTitle = await page.evaluate(() => window.valence.screenshot('title'));
  const deskTitle = desktopShot(titleSteps, path.join(profile, 'desktop-title.png'));
  const titleDiff = await compare(page, webTitle, deskTitle);
  console.log(`title vs desktop: ${JSON.stringify(titleDiff)}`);
  check(titleDiff.sameSize && titleDiff.farShare < 0.02, 'the title matches the desktop build within 2% of its pixels');

  // --- the driver's layout check runs in the page too; the title has no problem on the desktop
  const layout = await ok(page, { cmd: 'layout' });
  check(layout.problems.length === 0, `the layout check finds nothing on the title (${JSON.stringify(layout.problems).slice(0, 300)})`);

  // --- pointer input as the browser delivers it: the mouse, and one finger of two
  const centre = async (name) => {
    const r = (await ok(page, { cmd: 'get', name })).worldRect;
    return [r[0] + r[2] / 2, r[1] + r[3] / 2];  // device pixels = CSS pixels at ratio 1
  };
  const [sx, sy] = await centre('m1_Start_Button');
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // The first finger rests where the title has no button (the top centre; the corners hold buttons).
  const [fx, fy] = [W / 2, 20];
  await touch('touchStart', [{ x: fx, y: fy, id: 1 }]);
  await touch('touchStart', [{ x: fx, y: fy, id: 1 }, { x: sx, y: sy, id: 2 }]);
  await touch('touchEnd', [{ x: fx, y: fy, id: 1 }]);
  await touch('touchEnd', []);
  await ok(page, { cmd: 'advance', seconds: 1 });
  check((await state(page)).currentMenu === 1, 'a second finger on the start button is ignored');
  await page.mouse.click(sx, sy);
  await settle(page);
  check((await state(page)).currentMenu === 2, 'a mouse click on the start button opens the format menu');
  const [bx, by] = await centre('backButton');
  await page.touchscreen.tap(bx, by);
  await settle(page);
  check((await state(page)).currentMenu === 1, 'a finger on the back button returns to the title');
  await checkTapAnswers(page);

  // --- the page follows a resize (a rotation is one): canvas size, layout and hit-testing
  await page.setViewport({ width: 600, height: 900, deviceScaleFactor: 2 });
  await page.waitForFunction(() => document.querySelector('#stage canvas').width === 1200, { timeout: 10000 })
    .catch(() => {});
  const sized = await page.evaluate(() => [document.querySelector('#stage canvas').width, document.querySelector('#stage canvas').height]);
  check(sized[0] === 1200 && sized[1] === 1800, `the canvas follows the window at its pixel ratio (${sized})`);
  const start = (await ok(page, { cmd: 'get', name: 'm1_Start_Button' })).worldRect;
  check(start[0] >= 0 && start[0] + start[2] <= 1200 && start[1] >= 0 && start[1] + start[3] <= 1800,
    `the title's start button lies on the resized screen (${start.map(Math.round)})`);
  await page.setViewport({ width: W, height: H, deviceScaleFactor: 1 });
  await page.waitForFunction((w) => document.querySelector('#stage canvas').width === w, { timeout: 10000 }, W);

  // --- the text services on every name of the fourteen lists, against the desktop build's report
  if (textReportFile) {
    const desktopLines = readFileSync(textReportFile, 'utf8').split('\n');
    const webLines = (await page.evaluate(() => window.valence.textReport())).split('\n');
    const differing = webLines.filter((l, i) => l !== desktopLines[i]);
    for (const l of differing.slice(0, 5)) console.log(`  page: ${JSON.stringify(l)}`);
    check(webLines.length === desktopLines.length && differing.length === 0,
      `the text services give the desktop's results for all ${desktopLines.length - 1} lines (${differing.length} differ)`);
  }

  // --- a multiple-choice quiz (format page 1), by taps on the option that holds the asked element
  let s = await startQuiz(page, 1, 0, 1);
  check(s.currentGameFormat === 'MC' && s.currentMenu === 0, 'a multiple-choice quiz is running');
  await ok(page, { cmd: 'screenshot', path: 'quiz' });
  const mcQuestions = s.numOfQuestions;
  for (let q = 0; q < mcQuestions; ++q) {
    s = await state(page);
    if (s.currentMenu === 6) break;
    const box = s.multipleChoiceOptions.indexOf(s.currentElement);
    await ok(page, { cmd: 'tap', name: `q_Option_${box + 1}` });
    s = await waitAnswered(page, q + 1);
  }
  await ok(page, { cmd: 'advance', seconds: 2 });
  s = await state(page);
  check(s.currentMenu === 6 && s.correctVal === mcQuestions, `the multiple-choice quiz ends on the end screen, ${s.correctVal}/${mcQuestions} right`);
  await backToTitle(page);

  // --- a text-input quiz (format page 2): the answers typed into the page's input element
  s = await startQuiz(page, 2, 0, 1);
  check(s.currentGameFormat === 'TI', 'a text-input quiz is running');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check(focused === 'valence-input', 'the page focuses its input element for typing');
  const tiQuestions = s.numOfQuestions;
  for (let q = 0; q < tiQuestions; ++q) {
    // The field takes text again once the last answer's feedback has gone, and an answer counts once the
    // next question is in place.
    for (let i = 0; i < 50; ++i) {
      const field = (await ok(page, { cmd: 'get', name: 'q_TextInput_InputField_Rich' })).input;
      s = await state(page);
      if (field.focused && field.interactable && field.text === '' && s.canClickButtons && s.canStartQuiz) break;
      await ok(page, { cmd: 'advance', seconds: 0.1 });
    }
    if (s.currentMenu === 6) break;
    await page.type('#valence-input', String(s.currentElement));
    if (q === 0) {
      const field = (await ok(page, { cmd: 'get', name: 'q_TextInput_InputField_Rich' })).input;
      check(field.text === String(s.currentElement), `what is typed reaches the game's field (${JSON.stringify(field)})`);
    }
    await page.keyboard.press('Enter');
    s = await waitAnswered(page, q + 1);
  }
  await ok(page, { cmd: 'advance', seconds: 2 });
  s = await state(page);
  check(s.currentMenu === 6 && s.correctVal === tiQuestions, `the text-input quiz ends on the end screen, ${s.correctVal}/${tiQuestions} right`);
  await backToTitle(page);

  // --- a periodic-table quiz (format page 0): taps on the asked element's cell
  s = await startQuiz(page, 0, 0, 1);
  check(s.currentGameFormat === 'PT', 'a periodic-table quiz is running');
  const ptQuestions = s.numOfQuestions;
  for (let q = 0; q < ptQuestions; ++q) {
    s = await state(page);
    if (s.currentMenu === 6) break;
    const z = s.currentElement;
    await ok(page, { cmd: 'tap', name: `Cell_${z}_${symbols[z - 1]}`, within: 'q_quizTableParent' });
    s = await waitAnswered(page, q + 1);
  }
  await ok(page, { cmd: 'advance', seconds: 2 });
  s = await state(page);
  check(s.currentMenu === 6 && s.correctVal === ptQuestions, `the periodic-table quiz ends on the end screen, ${s.correctVal}/${ptQuestions} right`);

  // --- kept across a reload: best scores and histories
  const before = (await ok(page, { cmd: 'prefs' })).prefs;
  const keys = Object.keys(before);
  const bests = keys.filter((k) => /^Standard Mode:/.test(k));
  check(bests.length >= 3, `three best scores stored (${bests.join(', ')})`);
  await page.reload();
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  const after = (await ok(page, { cmd: 'prefs' })).prefs;
  check(JSON.stringify(after) === JSON.stringify(before), `every stored key (${keys.length}) is the same after a reload`);

  // --- a quiz screen next to the desktop's: the first multiple-choice question
  const quizSteps = [{ cmd: 'advance', seconds: 3 }];
  const firstQuestion = ['m1_Start_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button', 'm4_Start_Button'];
  for (const name of firstQuestion) quizSteps.push({ cmd: 'tap', name }, { cmd: 'advance', seconds: 2 });
  // A fresh profile, as the desktop run has a fresh store: the questions asked depend on what is stored.
  const freshContext = await browser.createBrowserContext();
  const qp = await openPage('?driver=1&seed=5&lang=English', undefined, freshContext);
  for (const r of quizSteps) await ok(qp, r);
  await ok(qp, { cmd: 'screenshot', path: 'question' });
  const webQuiz = await qp.evaluate(() => window.valence.screenshot('question'));
  const deskQuiz = desktopShot(quizSteps, path.join(profile, 'desktop-quiz.png'));
  const quizDiff = await compare(qp, webQuiz, deskQuiz);
  console.log(`quiz vs desktop: ${JSON.stringify(quizDiff)}`);
  check(quizDiff.sameSize && quizDiff.farShare < 0.02, 'the quiz screen matches the desktop build within 2% of its pixels');
  if (phoneDir) {
    mkdirSync(phoneDir, { recursive: true });
    for (const [name, url] of [['title', webTitle], ['title-desktop', deskTitle], ['quiz', webQuiz], ['quiz-desktop', deskQuiz]]) {
      writeFileSync(path.join(phoneDir, `${name}.png`), Buffer.from(url.split(',')[1], 'base64'));
    }
  }
  await qp.close();
  await freshContext.close();

  await phoneChecks({ browser, origin, served, openPage, ok, state, settle, startQuiz, waitAnswered, check, phoneDir });
  await checkReviewMode({ openPage, ok, state, tap, turnTo, check, browser, shotsDir: phoneDir && path.join(phoneDir, 'review') });
  await pageServingChecks({ browser, buildWeb, desktopBinary, check });
  await layoutReadChecks({ browser, origin, desktopBinary, check });
  await safeAreaCheck({ browser, origin, ok, state, startQuiz, check, phoneDir }).catch((e) => check(false, `safeAreaCheck: ${e && e.stack || e}`));
  await checkLineBreaks({ openPage, check });
  await canvasChecks({ openPage, check });
  await canvasReuseChecks({ openPage, check });
  await fontOrderCheck({ browser, origin, check }).catch((e) => check(false, `fontOrderCheck: ${e && e.stack || e}`));
  await startCostCheck({ browser, origin, check }).catch((e) => check(false, `startCostCheck: ${e && e.stack || e}`));

  // --- offline: the service worker's copy after the first load, with the network cut
  const online = await openPage('?driver=1&seed=5');
  await online.evaluate(() => navigator.serviceWorker.ready);
  await online.reload();
  await online.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  const installCheck = await (await online.createCDPSession()).send('Page.getInstallabilityErrors');
  const installErrors = installCheck.installabilityErrors.map((e) => e.errorId);
  check(installErrors.length === 0, `the page can be installed to a home screen (${installErrors.join(', ') || 'no errors'})`);
  // The network cut twice over: the page's through the DevTools protocol, and the server itself, so the
  // service worker's own fetches fail too.
  const origin0 = await online.evaluate(() => performance.timeOrigin);
  await online.setOfflineMode(true);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await online.reload();
  await online.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  check((await online.evaluate(() => performance.timeOrigin)) !== origin0, 'offline, the page reloaded from its kept copy');
  const offlineStart = await online.evaluate(async () => {
    await window.valence.request('{"cmd":"advance","seconds":3}');
    const hit = JSON.parse(await window.valence.request('{"cmd":"tap","name":"m1_Start_Button"}')).hit;
    await window.valence.request('{"cmd":"advance","seconds":2}');
    return [hit, JSON.parse(await window.valence.request('{"cmd":"state"}')).state.currentMenu];
  });
  check(offlineStart[0] === 'm1_Start_Button' && offlineStart[1] === 2, `offline, the game plays (${offlineStart})`);
  await online.close();
} catch (e) {
  console.log('FAIL ' + (e && e.stack || e));
  failures++;
} finally {
  await browser.close();
  if (server.listening) server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures === 0 ? 'web test: all passed' : `web test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
