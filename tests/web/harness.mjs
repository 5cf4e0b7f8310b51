// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests beside web_test.mjs share: a static server for a build folder (whose files a test
// may swap, as a deploy does), Debian's Chromium with a fresh profile, pages opened and driven through
// window.valence.request, and a tally of checks.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

let failures = 0;
export function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures++;
}
export const failed = () => failures;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.css': 'text/css', '.woff2': 'font/woff2' };

// Serves `dir`; `files` (name -> Buffer or string) stand in for files of the folder. `headers` go on every
// answer (a long max-age shows what the browser's HTTP cache keeps).
export async function serve(dir, { headers = {} } = {}) {
  const site = { dir, files: {}, headers };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    if (name.includes('..') || name.includes('/')) { res.writeHead(404).end(); return; }
    let body = site.files[name];
    if (body === undefined) {
      try { body = readFileSync(path.join(site.dir, name)); } catch { res.writeHead(404).end(); return; }
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', ...site.headers })
      .end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.origin = `http://127.0.0.1:${server.address().port}`;
  site.close = async () => {
    server.closeAllConnections();
    if (server.listening) await new Promise((resolve) => server.close(resolve));
  };
  return site;
}

export async function launch() {
  const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
  const args = ['--disable-gpu', '--font-render-hinting=none', '--disable-features=Translate', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'valence-web-'));
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// A page of `site` with `query`, once its first frame is shown; its console lines collect in page.lines.
export async function openPage(context, site, query, viewport = { width: 1280, height: 720, deviceScaleFactor: 1 }) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => check(false, 'no error escapes the page: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(`${site.origin}/index.html${query}`);
  await ready(page);
  return page;
}
export const ready = (page) => page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null,
  { timeout: 60000 });

export const ask = (page, request) => page.evaluate((line) => window.valence.request(line), JSON.stringify(request))
  .then((text) => JSON.parse(text));
export async function ok(page, request) {
  const r = await ask(page, request);
  if (!r.ok) throw new Error(`${JSON.stringify(request)} -> ${r.error}`);
  return r;
}
export const state = async (page) => (await ok(page, { cmd: 'state' })).state;
// What the game holds: key -> value, as stored() gives the database's.
export async function prefs(page) {
  const entries = (await ok(page, { cmd: 'prefs' })).prefs;
  return Object.fromEntries(Object.entries(entries).map(([k, e]) => [k, e.value]));
}

// Until the buttons take presses again (a tap's transition starts on the next frame).
export async function settle(page) {
  await ok(page, { cmd: 'frames', n: 1 });
  for (let i = 0; i < 200; ++i) {
    if ((await state(page)).canClickButtons) return;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  throw new Error('the buttons never took presses again');
}
export async function tap(page, name) {
  const r = await ok(page, { cmd: 'tap', name });
  if (r.hit !== name) throw new Error(`tap ${name} hit ${r.hit}`);
  await settle(page);
}

// The title to the first question of the multiple-choice quiz of level 1.
export async function startMultipleChoice(page) {
  await ok(page, { cmd: 'advance', seconds: 3 });
  for (const name of ['m1_Start_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button',
    'm4_Start_Button']) await tap(page, name);
  for (let i = 0; i < 100; ++i) {
    const s = await state(page);
    if (s.currentElement !== null && s.canClickButtons) return s;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  throw new Error('no question was asked');
}

// The option box holding the asked element, or another one for a wrong answer.
export function option(s, right) {
  const box = s.multipleChoiceOptions.indexOf(s.currentElement);
  return `q_Option_${(right ? box : (box + 1) % s.multipleChoiceOptions.length) + 1}`;
}

// Until the next question can be answered, or the end screen.
export async function nextQuestion(page, answered) {
  for (let i = 0; i < 100; ++i) {
    const s = await state(page);
    if (s.currentMenu === 6) return s;
    if (s.correctVal + s.incorrectVal >= answered && s.canClickButtons) return s;
    await ok(page, { cmd: 'advance', seconds: 0.1 });
  }
  throw new Error('the answer was never judged');
}

// Every entry of the page's database, read in the page: key -> value.
export const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('valence', 1);
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction('prefs', 'readonly');
    const out = {};
    const cursor = tx.objectStore('prefs').openCursor();
    cursor.onsuccess = () => { const c = cursor.result; if (c) { out[c.key] = c.value; c.continue(); } };
    tx.oncomplete = () => { db.close(); resolve(out); };
  };
}));

// Up to `tries` rounds of `probe` (a page request each) until it holds; no clock is involved.
export async function eventually(probe, tries = 200) {
  for (let i = 0; i < tries; ++i) if (await probe()) return true;
  return false;
}
