// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: the page on an emulated phone (915x412 CSS px at 2.625, touch) with the CPU slowed four
// times, playing in real time. Prints start-up to the first frame (fresh profile each load), the game's
// frame work (median and worst) on the title, a quiz and past results, and the compressed download.
//   node phone_measure.mjs BUILD_WEB_DIR [LOADS]
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve } from './harness.mjs';

const buildWeb = process.argv[2];
const loads = Number(process.argv[3] || 5);
const site = await serve(buildWeb);
const origin = site.origin;
const browser = await launch();
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(context) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.setViewport(phone);
  await page.goto(`${origin}/index.html?seed=3&lang=English`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
  return page;
}
// Presses the game's button whose words match, through the page's copy of the screen (a tap where it is drawn).
async function press(page, pattern) {
  let labels = [], i = -1;
  // A button shows once the screen's entrance lets it take presses.
  for (let tries = 0; tries < 20 && i < 0; ++tries) {
    if (tries) await wait(500);
    labels = await page.evaluate(() => [...document.querySelectorAll('#screen-words button')].map((b) => b.textContent));
    i = labels.findIndex((l) => pattern.test(l));
  }
  if (i < 0) throw new Error(`no button ${pattern} among ${JSON.stringify(labels)}`);
  await page.evaluate((k) => document.querySelectorAll('#screen-words button')[k].click(), i);
  await wait(2500);
}
// The page keeps the last 2000 frame times: the frames of the window are counted alongside.
async function frames(page, what, ms = 4000) {
  await page.evaluate(() => {
    if (window.measuredFrames === undefined) {
      const tick = () => { window.measuredFrames++; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    }
    window.measuredFrames = 0;
  });
  await wait(ms);
  const all = await page.evaluate(() => window.valence.frameTimes());
  const recent = all.slice(-Math.max(1, await page.evaluate(() => window.measuredFrames)));
  console.log(`${what}: ${recent.length} frames in ${ms / 1000} s, game work median ${median(recent).toFixed(2)} ms, ` +
    `worst ${Math.max(...recent).toFixed(2)} ms`);
}

const startups = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.createBrowserContext();
  const page = await open(context);
  startups.push(await page.evaluate(() => window.valence.timing.firstFrameAt));
  await context.close();
}
const sorted = [...startups].sort((a, b) => a - b);
console.log(`start-up to first frame, ${loads} fresh loads (ms): median ${median(startups).toFixed(0)}, worst ` +
  `${sorted[sorted.length - 1].toFixed(0)}, all ${startups.map((v) => v.toFixed(0)).join(' ')}`);

{
  const context = await browser.createBrowserContext();
  const page = await open(context);
  await wait(3000);
  await frames(page, 'title');
  // The main button of each menu until the quiz's own buttons are all there are.
  for (let i = 0; i < 6 && await page.evaluate(() => [...document.querySelectorAll('#screen-words button')]
    .some((b) => /^(Start|Select)$/i.test(b.textContent))); ++i) {
    await press(page, /^(Start|Select)$/i);
  }
  await frames(page, 'quiz (the menus\' first pages)');
  // Past results show once a quiz has ended: any answer to each question, then back to the menus.
  const has = (pattern) => page.evaluate((source) => [...document.querySelectorAll('#screen-words button')]
    .some((b) => new RegExp(source, 'i').test(b.textContent)), pattern.source);
  for (let i = 0; i < 40 && !(await has(/^Restart$|Play again/)) && !(await has(/Past results/)); ++i) {
    if (await has(/\d/)) await press(page, /\d/);
    else await wait(1000);
  }
  for (let i = 0; i < 6 && !(await has(/Past results/)); ++i) await press(page, /^Back$/);
  await press(page, /Past results/i);
  await frames(page, 'past results');
  await context.close();
}

let raw = 0, gz = 0, br = 0;
const files = readdirSync(buildWeb).filter((f) => /\.(html|js|wasm|css|woff2|webmanifest|svg)$/.test(f) || f === 'icon-192.png');
for (const f of files) {
  const data = readFileSync(path.join(buildWeb, f));
  raw += data.length;
  gz += zlib.gzipSync(data, { level: 9 }).length;
  br += zlib.brotliCompressSync(data).length;
}
console.log(`download (${files.length} files): ${(raw / 1024).toFixed(0)} KiB raw, ${(gz / 1024).toFixed(0)} KiB gzip, ` +
  `${(br / 1024).toFixed(0)} KiB brotli`);
await browser.close();
await site.close();
