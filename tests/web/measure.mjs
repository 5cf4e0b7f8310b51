// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: phone screenshots and figures of the browser build, for people to look at.
//   node measure.mjs BUILD_WEB_DIR OUT_DIR
// Writes phone-title.png, phone-text-input.png, phone-table.png (412x915 CSS pixels at device pixel ratio
// 2.625, touch) into OUT_DIR and prints the start-up time to the first frame, the frame times on the
// periodic-table quiz at 1920x1080, and the compressed size of what the page loads.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [buildWeb, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
  try {
    const type = name.endsWith('.wasm') ? 'application/wasm' : name.endsWith('.js') ? 'text/javascript' : 'text/html';
    res.writeHead(200, { 'Content-Type': type }).end(readFileSync(path.join(buildWeb, path.basename(name))));
  } catch { res.writeHead(404).end(); }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--disable-gpu', '--no-first-run'];
if (process.getuid() === 0) args.push('--no-sandbox');
const profile = mkdtempSync(path.join(os.tmpdir(), 'valence-measure-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function open(query, viewport, context = browser) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(origin + '/index.html' + query);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  return page;
}
const req = async (page, o) => JSON.parse(await page.evaluate((l) => window.valence.request(l), JSON.stringify(o)));
// A finger on the named object: its screen rectangle is in device pixels, the touch in CSS pixels.
async function touch(page, name, dpr) {
  const r = (await req(page, { cmd: 'get', name })).worldRect;
  await page.touchscreen.tap((r[0] + r[2] / 2) / dpr, (r[1] + r[3] / 2) / dpr);
  await req(page, { cmd: 'advance', seconds: 1.5 });
}
async function toQuiz(page, formatPage, dpr) {
  await req(page, { cmd: 'advance', seconds: 3 });
  await touch(page, 'm1_Start_Button', dpr);
  for (let i = 0; i < formatPage; ++i) await touch(page, 'm2_Next_Button', dpr);
  await touch(page, 'm2_Select_Button', dpr);
  await touch(page, 'm3_Select_Button', dpr);
  await touch(page, 'm4_Next_Button', dpr);
  await touch(page, 'm4_Start_Button', dpr);
  await req(page, { cmd: 'advance', seconds: 1.5 });
}

const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
for (const [name, format] of [['title', -1], ['text-input', 2], ['table', 0]]) {
  const context = await browser.createBrowserContext();
  const page = await open('?driver=1&seed=3&lang=English', phone, context);
  if (format < 0) await req(page, { cmd: 'advance', seconds: 3 });
  else await toQuiz(page, format, phone.deviceScaleFactor);
  if (name === 'text-input') {
    await page.type('#valence-input', '2');
    const focused = await page.evaluate(() => document.activeElement.id);
    console.log(`phone text input: page focus on ${focused}, field ${JSON.stringify((await req(page, { cmd: 'get', name: 'q_TextInput_InputField_Rich' })).input)}`);
  }
  const s = (await req(page, { cmd: 'state' })).state;
  console.log(`phone ${name}: menu ${s.currentMenu}, format ${s.currentGameFormat}`);
  await page.screenshot({ path: path.join(outDir, `phone-${name}.png`) });
  await context.close();
}

// Start-up: navigation to the first frame shown, five fresh loads.
const desk = { width: 1920, height: 1080, deviceScaleFactor: 1 };
const startups = [];
for (let i = 0; i < 5; ++i) {
  const page = await open('?seed=3', desk);
  startups.push(await page.evaluate(() => window.valence.timing.firstFrameAt));
  await page.close();
}
console.log(`start-up to first frame (ms; the first load, then four with the files kept): median ${median(startups).toFixed(0)}, all ${startups.map((v) => v.toFixed(0)).join(' ')}`);

// Frames on the periodic-table quiz in real time: the game's own frame work, measured in the page.
{
  // A plain page has no driver: its buttons are clicked where a driver page of the same size shows them.
  const names = ['m1_Start_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button', 'm4_Start_Button'];
  const centres = [];
  let s;
  {
    const guide = await open('?driver=1&seed=3', desk);
    await req(guide, { cmd: 'advance', seconds: 3 });
    for (const name of names) {
      const r = (await req(guide, { cmd: 'get', name })).worldRect;
      centres.push([r[0] + r[2] / 2, r[1] + r[3] / 2]);
      await req(guide, { cmd: 'tap', name });
      await req(guide, { cmd: 'advance', seconds: 1.5 });
    }
    s = (await req(guide, { cmd: 'state' })).state;
    await guide.close();
  }
  const page = await open('?seed=3', desk);
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  await wait(3000);
  for (const [x, y] of centres) {
    await page.mouse.click(x, y);
    await wait(1500);
  }
  const before = (await page.evaluate(() => window.valence.frameTimes())).length;
  await wait(6000);
  const all = await page.evaluate(() => window.valence.frameTimes());
  const times = all.slice(Math.max(0, before - 2000 + all.length - before));
  const recent = times.slice(-300);
  const sorted = [...recent].sort((a, b) => a - b);
  console.log(`periodic-table quiz (the guide page reached format ${s.currentGameFormat}, menu ${s.currentMenu}) at 1920x1080: ${recent.length} frames, ` +
    `median ${median(recent).toFixed(2)} ms, 95th ${sorted[Math.floor(sorted.length * 0.95)].toFixed(2)} ms, ` +
    `worst ${sorted[sorted.length - 1].toFixed(2)} ms`);
}

// What the page downloads, compressed as a server would send it.
let raw = 0, gz = 0, br = 0;
for (const f of ['index.html', 'host.js', 'valence.js', 'valence.wasm', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'sw.js']) {
  const data = readFileSync(path.join(buildWeb, f));
  raw += data.length;
  gz += zlib.gzipSync(data, { level: 9 }).length;
  br += zlib.brotliCompressSync(data).length;
}
console.log(`download: ${(raw / 1024).toFixed(0)} KiB raw, ${(gz / 1024).toFixed(0)} KiB gzip, ${(br / 1024).toFixed(0)} KiB brotli`);

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
