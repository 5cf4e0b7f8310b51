// SPDX-License-Identifier: GPL-3.0-or-later
// Multiple-choice answers on the throttled phone, frame by frame, the same frames for every build: the page
// with its driver (?driver=1) held sideways (915x412 CSS px at 2.625, touch), CPU throttled 4x, steps one
// frame of `dt` at a time and draws it; the driver times each drawing. Real time (bench/browser_phone.mjs)
// lets each build see other frames; here only the machine's noise differs between builds.
//   node bench/browser_answer_frames.mjs BUILD_WEB [BUILD_WEB2 ...] [--runs 3] [--answers 10] [--dt 0.0333] [--rate 4]
// With several builds, the runs take them in turn (a, b, a, b, ...). Prints per build the medians over its
// runs of: frames drawn over 16.7 ms per answer, the drawing's median, 95th percentile and worst (ms), and
// the drawing's total per answer; then each run's figures.
import { launch, serve } from '../tests/web/harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => { const i = argv.indexOf(name); return i < 0 ? fallback : argv[i + 1]; };
const valued = new Set(['--runs', '--answers', '--dt', '--rate']);
const builds = argv.filter((a, i) => !a.startsWith('--') && !valued.has(argv[i - 1]));
const runs = Number(option('--runs', 3));
const answers = Number(option('--answers', 10));
const dt = Number(option('--dt', 0.0333));
const rate = Number(option('--rate', 4));
const budget = 1000 / 60;
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const percentile = (v, p) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN;
};

async function measure(dir) {
  const site = await serve(dir);
  const browser = await launch();
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    await page.goto(`${site.origin}/index.html?driver=1&seed=3&lang=English&dt=${dt}`);
    await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
    const ask = async (o) => {
      const r = JSON.parse(await page.evaluate((l) => window.valence.request(l), JSON.stringify(o)));
      if (!r.ok) throw new Error(`${JSON.stringify(o)}: ${r.error}`);
      return r;
    };
    const state = async () => (await ask({ cmd: 'state' })).state;
    await ask({ cmd: 'advance', seconds: 3 });
    for (const name of ['m1_Start_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button',
      'm4_Start_Button']) {
      await ask({ cmd: 'tap', name });
      await ask({ cmd: 'advance', seconds: 2 });
    }
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await ask({ cmd: 'advance', seconds: 3, draw: true });  // the question's entrance, drawn as a player sees it
    const frames = [];
    for (let q = 0; q < answers; ++q) {
      let s = await state();
      for (let i = 0; i < 40 && !(s.currentElement !== null && s.canClickButtons); ++i) {
        await ask({ cmd: 'advance', seconds: dt, draw: true });
        s = await state();
      }
      if (s.currentElement === null) break;
      // Right and wrong in turn, as a player might.
      const right = s.multipleChoiceOptions.indexOf(s.currentElement);
      const box = q % 2 === 0 ? right : (right + 1) % s.multipleChoiceOptions.length;
      await ask({ cmd: 'tap', name: `q_Option_${box + 1}` });
      const mine = [];
      for (let f = 0; f < Math.round(2.5 / dt); ++f) mine.push((await ask({ cmd: 'advance', seconds: dt, draw: true })).drawMs.max);
      frames.push(mine);
    }
    const all = frames.flat();
    return {
      over: all.filter((t) => t > budget).length / frames.length,
      median: median(all), p95: percentile(all, 0.95), worst: Math.max(...all),
      total: all.reduce((s, t) => s + t, 0) / frames.length, answers: frames.length,
    };
  } finally {
    await browser.close();
    await site.close();
  }
}

const results = new Map(builds.map((b) => [b, []]));
for (let run = 0; run < runs; ++run) {
  for (const b of builds) {
    const load = (await import('node:os')).loadavg()[0];
    const r = await measure(b);
    r.load = load;
    results.get(b).push(r);
  }
}
const f = (v, d = 1) => Number(v).toFixed(d);
console.log(`multiple-choice answers, phone 915x412@2.625, CPU throttled ${rate}x, frames of ${dt} s drawn one by one ` +
  `(driver), ${answers} answers a run, ${runs} runs a build in turn:`);
for (const [b, rs] of results) {
  console.log(`  ${b}: ${f(median(rs.map((r) => r.over)))} frames over 16.7 ms per answer; drawing median ` +
    `${f(median(rs.map((r) => r.median)), 2)}, 95th ${f(median(rs.map((r) => r.p95)), 2)}, worst ` +
    `${f(median(rs.map((r) => r.worst)))} ms, ${f(median(rs.map((r) => r.total)), 0)} ms per answer`);
  for (const r of rs) {
    console.log(`    run: ${f(r.over)} over, median ${f(r.median, 2)}, 95th ${f(r.p95, 2)}, worst ${f(r.worst)}, ` +
      `${f(r.total, 0)} ms per answer (${r.answers} answers; load ${f(r.load)})`);
  }
}
