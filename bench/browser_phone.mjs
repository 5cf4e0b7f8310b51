// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build on a phone held sideways: 915x412 CSS pixels at 2.625 device pixels each, touch, the
// CPU throttled 4x (Emulation.setCPUThrottlingRate), the plain page running in real time as a player's
// does (no driver: the buttons are pressed through the page's copy of the screen in words).
//   node bench/browser_phone.mjs BUILD_WEB_DIR [--runs 3] [--rate 4] [--profile DIR] [--trace DIR] [--json]
//     [--title-only]
// puppeteer-core comes from tests/web/node_modules (scripts/web-test.sh installs it).
// Prints, as medians of the runs:
// - first frame: navigation to the first frame shown, desktop (1920x1080, unthrottled) and phone, with
//   when the module's download ended, when the fonts were ready and when the game started;
// - title, multiple-choice answers (ten, 2.5 s each), a still question and a still title (a device with 1 GB,
//   `?memory-mb=1024`, where the squares hold still): frames a second, the frames
//   shown late (a frame asked for at once that came more than half a refresh after the next one, and
//   the refreshes missed), the page's frame work (each animation-frame callback, ms: median, 95th,
//   worst, how many over 16.7 ms) and the share of the main thread kept busy (TaskDuration).
// --profile DIR writes CPU profiles of the phone's title and answers there and prints where the main
// thread's samples go; --slow-frames DIR profiles every answer (a CPU profile each, written there) and
// prints, for each frame callback over 16.7 ms, when it came after the tap and the functions it spent
// most in (a build linked with --profiling-funcs names the module's functions); --trace DIR writes a Chromium
// trace of the phone's load and title there and prints the main thread's time by event. --json adds each
// run's figures, one JSON object a line. --title-only measures the phone's title alone (a run in a third of
// the time, for comparing builds run after run).
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve } from '../tests/web/harness.mjs';

const argv = process.argv.slice(2);
const buildWeb = argv[0];
const option = (name, fallback) => { const i = argv.indexOf(name); return i < 0 ? fallback : argv[i + 1]; };
const runs = Number(option('--runs', 3));
const rate = Number(option('--rate', 4));
const profileDir = option('--profile', null);
const traceDir = option('--trace', null);
const titleOnly = argv.includes('--title-only');
const slowDir = option('--slow-frames', null);
for (const dir of [profileDir, traceDir, slowDir]) if (dir) mkdirSync(dir, { recursive: true });

const refresh = 1000 / 60;
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const percentile = (v, p) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN; };
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const desk = { width: 1920, height: 1080, deviceScaleFactor: 1 };
// Beside the timeline's own, the canvas's and Skia's: where the drawing replays, the canvas is copied for
// the compositor (Canvas2DResourceProvider::ProduceCanvasResource) and canvases drawn from are snapshotted.
const traceCategories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'skia',
  'disabled-by-default-skia', 'toplevel', 'v8'];

// Every animation-frame callback of the page: its time stamp, how long it ran, and whether it asked for
// the next frame itself (so a gap after it is a late frame, not a sleep).
function logFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  const log = [];
  let running = false, asked = false;
  window.benchFrames = log;
  window.requestAnimationFrame = (callback) => {
    if (running) asked = true;
    return raf((t) => {
      running = true;
      asked = false;
      const begin = performance.now();
      try { callback(t); } finally {
        running = false;
        log.push([t, performance.now() - begin, asked]);
      }
    });
  };
}

async function open(browser, viewport, throttle, query = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(logFrames);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  if (throttle) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.setViewport(viewport);
  if (throttle && traceDir && !open.traced) await page.tracing.start({ path: path.join(traceDir, 'load.json'), categories: traceCategories });
  await page.goto(`${site.origin}/index.html?seed=3&lang=English${query}`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
  if (throttle && traceDir && !open.traced) {
    await page.tracing.stop();
    open.traced = true;
    await summarizeTrace(path.join(traceDir, 'load.json'), 'phone load');
  }
  const start = await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((e) => /valence\.wasm$/.test(e.name));
    return { first: window.valence.timing.firstFrameAt, wasm: wasm ? wasm.responseEnd : NaN,
      fonts: window.ValenceFonts && ValenceFonts.readyAt ? ValenceFonts.readyAt() : NaN };
  });
  return { context, page, cdp, start };
}

async function busy(cdp) {
  const m = (await cdp.send('Performance.getMetrics')).metrics;
  return m.find((x) => x.name === 'TaskDuration').value;
}

// The frames of `ms` of wall time, from the moment `act` (if any) has run.
async function measure(page, cdp, ms, act, profileName, slowName) {
  const mark = await page.evaluate(() => window.benchFrames.length);
  const busy0 = await busy(cdp);
  if (profileName || slowName) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const t0 = Date.now();
  if (act) await act();
  await wait(ms);
  const frames = await page.evaluate((m) => window.benchFrames.slice(m), mark);
  const seconds = (Date.now() - t0) / 1000;
  const busyShare = (await busy(cdp)) - busy0;
  if (profileName) {
    const { profile } = await cdp.send('Profiler.stop');
    writeFileSync(path.join(profileDir, profileName + '.cpuprofile'), JSON.stringify(profile));
    summarizeProfile(profile, profileName);
  } else if (slowName) {
    const { profile } = await cdp.send('Profiler.stop');
    writeFileSync(path.join(slowDir, slowName + '.cpuprofile'), JSON.stringify(profile));
    slowFrames(profile, slowName);
  }
  let late = 0, missed = 0;
  for (let i = 1; i < frames.length; ++i) {
    if (!frames[i - 1][2]) continue;
    const gap = frames[i][0] - frames[i - 1][0];
    if (gap > 1.5 * refresh) { ++late; missed += Math.round(gap / refresh) - 1; }
  }
  return { frames: frames.length, seconds, late, missed, work: frames.map((f) => f[1]), busy: busyShare };
}

function summarizeProfile(profile, name) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const keyOf = (n) => `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url ? path.basename(n.callFrame.url) : ''}`.trim();
  const self = new Map(), total = new Map();
  for (const id of profile.samples) {
    const key = keyOf(byId.get(id));
    self.set(key, (self.get(key) || 0) + 1);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) seen.add(keyOf(byId.get(at)));
    for (const k of seen) total.set(k, (total.get(k) || 0) + 1);
  }
  const count = profile.samples.length;
  const show = (map, what) => {
    console.log(`  profile ${name}: ${count} samples; by ${what}:`);
    for (const [key, n] of [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25)) {
      console.log(`    ${(100 * n / count).toFixed(1).padStart(5)} %  ${key}`);
    }
  };
  show(self, 'self time');
  show(total, 'time with callees');
}

// The frame callbacks of a profile, as runs of samples under the host's `frame`, and for each one over
// budget its start (ms after the profile's), length and the functions with most of its samples (with
// their callees; self time beside).
function slowFrames(profile, name) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const label = (n) => n.callFrame.functionName || '(anonymous)';
  const inFrame = (id) => {
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const n = byId.get(at);
      if (n.callFrame.functionName === 'frame' && /host\.js$/.test(n.callFrame.url)) return true;
    }
    return false;
  };
  const times = [];
  let t = 0;
  for (let i = 0; i < profile.samples.length; ++i) { t += profile.timeDeltas[i]; times.push(t); }
  const runs = [];
  for (let i = 0; i < profile.samples.length;) {
    if (!inFrame(profile.samples[i])) { ++i; continue; }
    let j = i;
    while (j + 1 < profile.samples.length && inFrame(profile.samples[j + 1])) ++j;
    runs.push([i, j]);
    i = j + 1;
  }
  const frames = runs.map(([i, j]) => ({ i, j, ms: (times[j] - times[i] + profile.timeDeltas[Math.min(j + 1, times.length - 1)]) / 1000 }));
  const slow = frames.filter((f) => f.ms > refresh);
  console.log(`  ${name}: ${frames.length} frame callbacks sampled, ${slow.length} over 16.7 ms`);
  for (const f of slow) {
    const total = new Map(), self = new Map();
    for (let k = f.i; k <= f.j; ++k) {
      const id = profile.samples[k];
      const own = label(byId.get(id));
      self.set(own, (self.get(own) || 0) + 1);
      const seen = new Set();
      for (let at = id; at !== undefined; at = parent.get(at)) seen.add(label(byId.get(at)));
      for (const key of seen) total.set(key, (total.get(key) || 0) + 1);
    }
    const count = f.j - f.i + 1;
    const skip = /^(\(root\)|\(program\)|\(anonymous\)|frame|js-to-wasm.*|wasm-to-js.*|valence_frame)$/;
    const top = [...total.entries()].filter(([key]) => !skip.test(key)).sort((a, b) => b[1] - a[1]).slice(0, 12)
      .map(([key, n]) => `${(100 * n / count).toFixed(0)}% ${key} (self ${(100 * (self.get(key) || 0) / count).toFixed(0)}%)`);
    console.log(`    at ${(times[f.i] / 1000).toFixed(0).padStart(5)} ms, ${f.ms.toFixed(1).padStart(6)} ms: ${top.join('; ')}`);
  }
}

async function summarizeTrace(file, name) {
  const { readFileSync } = await import('node:fs');
  const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents;
  // The page's renderer: of the main threads of renderers, the one that ran the animation frames.
  const frames = (t) => events.filter((e) => e.name === 'FireAnimationFrame' && e.pid === t.pid && e.tid === t.tid).length;
  const main = events.filter((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain')
    .map((t) => [frames(t), t]).sort((p, q) => q[0] - p[0]).map(([, t]) => t)[0];
  if (!main) return;
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur);
  const total = new Map();
  for (const e of mine) total.set(e.name, (total.get(e.name) || 0) + e.dur / 1000);
  const top = [...total.entries()].sort((a, b) => b[1] - a[1]).slice(0, 20);
  console.log(`  trace ${name} (main thread, ms by event, nested events counted in each):`);
  for (const [key, ms] of top) console.log(`    ${ms.toFixed(1).padStart(8)}  ${key}`);
  const marks = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur > 20000 / rate)
    .sort((a, b) => a.ts - b.ts).slice(0, 40);
  const t0 = Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
  console.log('  long events (start ms, duration ms, name, what):');
  for (const e of marks) {
    const what = e.args && e.args.data ? (e.args.data.url || e.args.data.functionName || e.args.data.type || '') : '';
    console.log(`    ${((e.ts - t0) / 1000).toFixed(0).padStart(6)} ${(e.dur / 1000).toFixed(1).padStart(7)}  ${e.name} ${what}`);
  }
}

// Builds from before the page had its copy of the screen in words are pressed through the page's
// driver instead (window.valence.request), by the objects' names.
const hasWords = (page) => page.evaluate(() => document.getElementById('screen-words') !== null);
const request = async (page, o) => JSON.parse(await page.evaluate((l) => window.valence.request(l), JSON.stringify(o)));

// Presses the game's button whose words are `label` (the object `name`), once the screen's entrance shows it.
async function press(page, label, name) {
  if (!(await hasWords(page))) {
    await request(page, { cmd: 'tap', name });
    return;
  }
  for (let tries = 0; tries < 40; ++tries) {
    const i = await page.evaluate((l) => [...document.querySelectorAll('#screen-words button')].findIndex((b) => b.textContent === l), label);
    if (i >= 0) return page.evaluate((k) => document.querySelectorAll('#screen-words button')[k].click(), i);
    await wait(250);
  }
  throw new Error(`no button "${label}"`);
}
// The answers of a multiple-choice question, as the page's copy of the screen lists them.
const options = (page) => page.evaluate(() => [...document.querySelectorAll('#screen-words button')]
  .map((b, i) => [b.textContent, i]).filter(([t]) => /^\d/.test(t)).map(([, i]) => i));
// Taps the k-th of those answers (the k-th option box shown, through the driver where there are no words).
async function answer(page, k) {
  if (await hasWords(page)) return page.evaluate((i) => document.querySelectorAll('#screen-words button')[i].click(), k);
  const opts = (await request(page, { cmd: 'state' })).state.multipleChoiceOptions || [];
  const shown = opts.map((o, i) => [o, i]).filter(([o]) => o !== null).map(([, i]) => i);
  await request(page, { cmd: 'tap', name: `q_Option_${shown[k] + 1}` });
}
async function answerChoices(page) {
  if (await hasWords(page)) return options(page);
  const opts = (await request(page, { cmd: 'state' })).state.multipleChoiceOptions || [];
  return opts.filter((o) => o !== null).map((_, i) => i);
}

const site = await serve(buildWeb);
const results = [];
for (let run = 0; run < runs; ++run) {
  const browser = await launch();
  const r = {};
  if (!titleOnly) {
    const d = await open(browser, desk, false);
    r.desk = d.start;
    await d.context.close();
  }
  const { context, page, cdp, start } = await open(browser, phone, true);
  r.phone = start;
  await wait(3000);  // the title's entrance
  const profiling = profileDir && run === 0;
  if (traceDir && run === 0) await page.tracing.start({ path: path.join(traceDir, 'title.json'), categories: traceCategories });
  r.title = await measure(page, cdp, 5000, null, profiling ? 'title' : null);
  if (traceDir && run === 0) {
    await page.tracing.stop();
    await summarizeTrace(path.join(traceDir, 'title.json'), 'title');
  }
  if (titleOnly) {
    results.push(r);
    await context.close();
    await browser.close();
    continue;
  }
  // Multiple choice, the first questions and ten elements.
  for (const [label, name] of [['Start', 'm1_Start_Button'], ['Next', 'm2_Next_Button'], ['Select', 'm2_Select_Button'],
    ['Select', 'm3_Select_Button'], ['Next', 'm4_Next_Button'], ['Start', 'm4_Start_Button']]) {
    await press(page, label, name);
    await wait(label === 'Start' || label === 'Select' ? 1500 : 800);
  }
  await wait(3000);  // the question's entrance
  r.still = await measure(page, cdp, 4000);
  const answers = [];
  for (let q = 0; q < 10; ++q) {
    let choices = [];
    for (let tries = 0; tries < 20 && choices.length === 0; ++tries) {
      choices = await answerChoices(page);
      if (!choices.length) await wait(250);
    }
    if (!choices.length) break;
    const pick = choices[(q * 5) % choices.length];
    answers.push(await measure(page, cdp, 2500,
      () => answer(page, pick),
      profiling && q === 0 ? 'answer' : null, slowDir && run === 0 ? `answer${q}` : null));
  }
  r.answers = {
    frames: answers.reduce((s, a) => s + a.frames, 0), seconds: answers.reduce((s, a) => s + a.seconds, 0),
    late: answers.reduce((s, a) => s + a.late, 0), missed: answers.reduce((s, a) => s + a.missed, 0),
    work: answers.flatMap((a) => a.work), busy: answers.reduce((s, a) => s + a.busy, 0), count: answers.length,
  };
  await context.close();
  {  // a menu with nothing moving: the title of a device with 1 GB, where the squares hold still
    const held = await open(browser, phone, true, '&memory-mb=1024');
    await wait(4000);
    r.stillMenu = await measure(held.page, held.cdp, 4000);
    await held.context.close();
  }
  results.push(r);
  await browser.close();
}
await site.close();

const f = (v, d = 1) => Number(median(v)).toFixed(d);
const each = (get) => results.map(get);
const line = (name, key, perAnswer) => {
  const per = (x) => (perAnswer ? x / each((r) => r[key].count)[0] : x);
  console.log(`  ${name}: ${f(each((r) => r[key].frames / r[key].seconds))} frames/s, ` +
    `${f(each((r) => per(r[key].late)))} frames late (${f(each((r) => per(r[key].missed)))} refreshes missed)` +
    `${perAnswer ? ' per answer' : ` in ${f(each((r) => r[key].seconds), 0)} s`}; ` +
    `frame work median ${f(each((r) => median(r[key].work)), 2)}, 95th ${f(each((r) => percentile(r[key].work, 0.95)), 2)}, ` +
    `worst ${f(each((r) => Math.max(0, ...r[key].work)), 2)} ms, ` +
    `${f(each((r) => per(r[key].work.filter((t) => t > refresh).length)))} over 16.7 ms${perAnswer ? ' per answer' : ''}; ` +
    `main thread busy ${f(each((r) => 100 * r[key].busy / r[key].seconds))} %`);
};
console.log(`browser, medians of ${runs} runs; phone 915x412@2.625 (sideways), touch, CPU throttled ${rate}x, real time:`);
if (titleOnly) {
  line('title', 'title', false);
  console.log(`  each run: ${results.map((r) => `${(r.title.frames / r.title.seconds).toFixed(1)} frames/s, work median ` +
    `${median(r.title.work).toFixed(1)} ms, ${r.title.work.filter((t) => t > refresh).length} over`).join('; ')}`);
  process.exit(0);
}
console.log(`  first frame: desktop ${f(each((r) => r.desk.first), 0)} ms (module downloaded ${f(each((r) => r.desk.wasm), 0)}, ` +
  `fonts ready ${f(each((r) => r.desk.fonts), 0)}), phone ${f(each((r) => r.phone.first), 0)} ms (module ` +
  `${f(each((r) => r.phone.wasm), 0)}, fonts ${f(each((r) => r.phone.fonts), 0)}); each run: ` +
  results.map((r) => `${r.desk.first.toFixed(0)}/${r.phone.first.toFixed(0)}`).join(' '));
line('title', 'title', false);
line('multiple-choice answers', 'answers', true);
line('still question', 'still', false);
line('still title (1 GB device)', 'stillMenu', false);
if (argv.includes('--json')) {
  const figures = (x, per) => ({ fps: x.frames / x.seconds, late: x.late / per, over: x.work.filter((t) => t > refresh).length / per,
    workMedian: median(x.work), work95: percentile(x.work, 0.95), worst: Math.max(0, ...x.work), busyPct: 100 * x.busy / x.seconds });
  for (const r of results) {
    console.log(JSON.stringify({ deskFirst: r.desk.first, phoneFirst: r.phone.first, title: figures(r.title, 1),
      answers: figures(r.answers, r.answers.count || 1), still: figures(r.still, 1), stillMenu: figures(r.stillMenu, 1) }));
  }
}
