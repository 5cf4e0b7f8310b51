// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build on a phone: 412x915 CSS pixels at 2.625 device pixels each, touch, the CPU throttled
// 4x (Emulation.setCPUThrottlingRate), the page running in real time as a player's does.
//   node bench/browser_phone.mjs BUILD_WEB_DIR [--runs 3] [--rate 4]
// puppeteer-core comes from tests/web/node_modules (scripts/web-test.sh installs it).
// Prints, as medians of the runs: the first frame (navigation to the first frame shown, desktop and
// phone), the title's frames a second and the game's frame work (ms in _valence_frame; over 16.7 ms
// counted), the frame work over ten multiple-choice answers, and the share of the main thread kept busy on a
// still question and on the title (Performance.getMetrics TaskDuration over the wall time).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

// puppeteer-core as the browser test installs it (tests/web/package-lock.json).
const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');

const argv = process.argv.slice(2);
const buildWeb = argv[0];
const option = (name, fallback) => { const i = argv.indexOf(name); return i < 0 ? fallback : Number(argv[i + 1]); };
const runs = option('--runs', 3);
const rate = option('--rate', 4);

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

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const desk = { width: 1920, height: 1080, deviceScaleFactor: 1 };

async function open(browser, viewport, throttle) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  if (throttle) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.setViewport(viewport);
  await page.goto(origin + '/index.html?driver=1&seed=3&lang=English');
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
  const firstFrame = await page.evaluate(() => window.valence.timing.firstFrameAt);
  return { context, page, cdp, firstFrame };
}
const req = async (page, o) => JSON.parse(await page.evaluate((l) => window.valence.request(l), JSON.stringify(o)));
const frameCount = (page) => page.evaluate(() => window.valence.frameTimes().length);
async function busy(cdp) {
  const m = (await cdp.send('Performance.getMetrics')).metrics;
  return m.find((x) => x.name === 'TaskDuration').value;
}
// Frames run and the game's frame work over `ms` of wall time.
async function window_(page, cdp, ms) {
  const before = await page.evaluate(() => window.valence.frameTimes());
  const busy0 = await busy(cdp);
  const t0 = Date.now();
  await wait(ms);
  const after = await page.evaluate(() => window.valence.frameTimes());
  const seconds = (Date.now() - t0) / 1000;
  const busyShare = (await busy(cdp)) - busy0;
  // frameTimes keeps the last 2000; these windows are shorter.
  const fresh = after.slice(Math.max(0, after.length - (after.length - before.length)));
  return { fps: fresh.length / seconds, work: fresh, busyPct: (100 * busyShare) / seconds };
}

const results = { deskFirst: [], phoneFirst: [], titleFps: [], titleWork: [], titleOver: [], titleBusy: [],
  answerFps: [], answerWork: [], answerOver: [], stillBusy: [], stillFps: [] };
for (let run = 0; run < runs; ++run) {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    userDataDir: mkdtempSync(path.join(os.tmpdir(), 'valence-phone-')) });
  {
    const d = await open(browser, desk, false);
    results.deskFirst.push(d.firstFrame);
    await d.context.close();
  }
  const { context, page, cdp, firstFrame } = await open(browser, phone, true);
  results.phoneFirst.push(firstFrame);
  await wait(3000);  // the title's entrance
  const title = await window_(page, cdp, 5000);
  results.titleFps.push(title.fps);
  results.titleWork.push(median(title.work));
  results.titleOver.push(title.work.filter((t) => t > 16.7).length / 5);
  results.titleBusy.push(title.busyPct);
  for (const name of ['m1_Start_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button', 'm4_Start_Button']) {
    await req(page, { cmd: 'tap', name });
    await wait(2500);
  }
  if (process.env.VALENCE_BENCH_RAW) console.log(JSON.stringify((await req(page, { cmd: 'state' })).state));
  const still = await window_(page, cdp, 5000);
  results.stillBusy.push(still.busyPct);
  results.stillFps.push(still.fps);
  const answers = { frames: 0, seconds: 0, work: [] };
  for (let q = 0; q < 10; ++q) {
    const s = (await req(page, { cmd: 'state' })).state;
    const opts = s.multipleChoiceOptions || [];
    const right = opts.indexOf(s.currentElement);
    const pick = q % 3 ? right : opts.findIndex((o, k) => o !== null && k !== right);
    if (pick < 0) break;
    await req(page, { cmd: 'tap', name: `q_Option_${pick + 1}` });
    const a = await window_(page, cdp, 2500);
    answers.frames += a.work.length;
    answers.seconds += 2.5;
    answers.work.push(...a.work);
  }
  const sorted = [...answers.work].sort((a, b) => a - b);
  results.answerFps.push(sorted[Math.floor(sorted.length * 0.95)]);
  results.answerWork.push(median(answers.work));
  results.answerWorst = (results.answerWorst || []).concat([sorted[sorted.length - 1]]);
  results.answerOver.push(answers.work.filter((t) => t > 16.7).length / 10);
  await context.close();
  await browser.close();
}
const f = (v, d = 1) => Number(median(v)).toFixed(d);
if (process.env.VALENCE_BENCH_RAW) console.log(JSON.stringify(results));
console.log(`browser, medians of ${runs} runs, phone 412x915@2.625 with the CPU throttled ${rate}x:`);
console.log(`  first frame: desktop ${f(results.deskFirst, 0)} ms, phone ${f(results.phoneFirst, 0)} ms`);
console.log(`  title: ${f(results.titleFps)} frames/s, game's frame work median ${f(results.titleWork, 2)} ms, ` +
  `${f(results.titleOver)} frames/s over 16.7 ms, main thread busy ${f(results.titleBusy)} %`);
console.log(`  multiple-choice answers: frame work median ${f(results.answerWork, 2)} ms, 95th ${f(results.answerFps, 2)} ms, ` +
  `worst ${f(results.answerWorst, 2)} ms, ` +
  `${f(results.answerOver)} frames over 16.7 ms per answer`);
console.log(`  still question: ${f(results.stillFps)} frames/s, main thread busy ${f(results.stillBusy)} %`);
server.close();
