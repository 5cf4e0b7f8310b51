// SPDX-License-Identifier: GPL-3.0-or-later
// The page's cold start: navigation to the first frame shown, on the desktop (1920x1080, unthrottled) and
// on a phone held sideways (915x412 CSS px at 2.625, touch, CPU throttled 4x), each load in a fresh
// browser context (nothing cached, nothing compiled), loads taken in turn.
//   node bench/browser_start.mjs BUILD_WEB_DIR [BUILD_WEB_DIR...] [--loads 5] [--rate 4] [--trace DIR]
//     [--profile DIR] [--lang English] [--fresh]
// --fresh starts a new browser for each round of loads (as bench/browser_phone.mjs does for each run),
// so that each round also pays for a browser that has just started.
// With several builds, each load of one is followed by the same load of the next, so that they share the
// machine's load.
// Prints, per load and as medians: the first frame, when the module's script and WebAssembly arrived, when
// the fonts were ready and the page's own marks (performance.mark "valence:…", where the page sets them).
// --trace DIR writes a Chromium trace of each configuration's first load there and prints the main
// thread's long events in order, and where the compile of the module ran.
// puppeteer-core comes from tests/web/node_modules (scripts/web-test.sh installs it).
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve } from '../tests/web/harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => { const i = argv.indexOf(name); return i < 0 ? fallback : argv[i + 1]; };
const flags = ['--fresh'];
const builds = argv.filter((a, i) => !a.startsWith('--') && (i === 0 || !argv[i - 1].startsWith('--') || flags.includes(argv[i - 1])));
const loads = Number(option('--loads', 5));
const rate = Number(option('--rate', 4));
const traceDir = option('--trace', null);
const lang = option('--lang', 'English');
const fresh = argv.includes('--fresh');
const profileDir = option('--profile', null);
for (const dir of [traceDir, profileDir]) if (dir) mkdirSync(dir, { recursive: true });

const median = (v) => { const s = v.filter((x) => !Number.isNaN(x)).sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const configs = [
  { name: 'desktop', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, throttle: 1 },
  { name: 'phone', viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }, throttle: rate },
];

// CPU time (ms) of each renderer's main thread and of all its threads, from the kernel's accounts:
// unlike wall time, the machine's other work does not lengthen it, nor does the throttling, which stops
// the main thread rather than slowing it.
async function rendererCpu(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const out = new Map();
  for (const p of processInfo.filter((x) => x.type === 'renderer')) {
    let main = 0, all = 0;
    try {
      for (const tid of readdirSync(`/proc/${p.id}/task`)) {
        const ns = Number(readFileSync(`/proc/${p.id}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        all += ns;
        if (Number(tid) === p.id) main += ns;  // the renderer's main thread is its first
      }
    } catch { continue; }
    out.set(p.id, { main: main / 1e6, all: all / 1e6 });
  }
  return out;
}
// The renderer that worked most between two accounts: the page's.
function pageCpu(before, after) {
  let best = { main: NaN, all: NaN };
  for (const [id, a] of after) {
    const b = before.get(id) || { main: 0, all: 0 };
    if (!(best.main >= a.main - b.main)) best = { main: a.main - b.main, all: a.all - b.all };
  }
  return best;
}

async function load(browser, site, config, trace, profile) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  if (config.throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: config.throttle });
  await page.setViewport(config.viewport);
  if (trace) {
    await page.tracing.start({ path: trace, categories: ['devtools.timeline', 'v8', 'v8.wasm', 'disabled-by-default-devtools.timeline',
      'blink.user_timing', 'loading', 'netlog', 'disabled-by-default-v8.compile'] });
  }
  if (profile) {
    // A page of the same site first, so that the profiled page runs in the renderer already profiled.
    await page.goto(`${site.origin}/none`);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
  }
  const cpuBefore = await rendererCpu(browser);
  await page.goto(`${site.origin}/index.html?lang=${lang}&seed=3`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
  const cpu = pageCpu(cpuBefore, await rendererCpu(browser));
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  if (trace) await page.tracing.stop();
  if (profile) {
    const { profile: p } = await cdp.send('Profiler.stop');
    writeFileSync(profile, JSON.stringify(p));
    summarizeProfile(p, path.basename(profile));
  }
  const r = await page.evaluate(() => {
    const files = {};
    for (const e of performance.getEntriesByType('resource')) {
      files[e.name.replace(/.*\//, '')] = [e.startTime, e.responseEnd];
    }
    const marks = {};
    for (const m of performance.getEntriesByType('mark')) if (m.name.startsWith('valence:')) marks[m.name.slice(8)] = m.startTime;
    return { first: window.valence.timing.firstFrameAt, files,
      fonts: window.ValenceFonts && ValenceFonts.readyAt ? ValenceFonts.readyAt() : NaN, marks,
      faces: window.ValenceFonts ? ValenceFonts.faces().filter((f) => f.status === 'loaded').map((f) => f.family) : [] };
  });
  await context.close();
  // The main thread's busy time up to here (the first frame and the few ms of asking for it).
  r.busy = 1000 * metrics.TaskDuration;
  r.script = 1000 * metrics.ScriptDuration;
  r.cpu = cpu;
  return r;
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
  const ms = (n) => (n * (profile.endTime - profile.startTime) / 1000 / profile.samples.length).toFixed(1).padStart(7);
  for (const [map, what] of [[self, 'self time'], [total, 'time with callees']]) {
    console.log(`  profile ${name}: ${profile.samples.length} samples; ms by ${what}:`);
    for (const [key, n] of [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, 40)) console.log(`    ${ms(n)}  ${key}`);
  }
}

function summarizeTrace(file, name) {
  const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents;
  // The page's renderer: the main thread that ran the module's script.
  const script = events.find((e) => e.name === 'EvaluateScript' && e.args && e.args.data && /valence\.js/.test(e.args.data.url || ''));
  if (!script) return;
  const main = { pid: script.pid, tid: script.tid };
  const nav = events.find((e) => e.pid === main.pid && e.name === 'navigationStart');
  const t0 = nav ? nav.ts : Math.min(...events.filter((e) => e.pid === main.pid && e.ts > 0).map((e) => e.ts));
  const at = (ts) => ((ts - t0) / 1000).toFixed(0).padStart(6);
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur);
  // Main thread time by task, each top-level task named after what it mostly ran.
  const tasks = mine.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask').sort((a, b) => a.ts - b.ts);
  const inside = (outer, e) => e.ts >= outer.ts && e.ts + e.dur <= outer.ts + outer.dur;
  const interesting = ['ParseHTML', 'EvaluateScript', 'FunctionCall', 'FireAnimationFrame', 'v8.wasm.compileConsume',
    'wasm.CompileLazy', 'wasm.SyncInstantiate', 'MinorGC', 'MajorGC', 'Layout', 'UpdateLayoutTree', 'Paint', 'Commit',
    'ResourceReceivedData', 'ResourceFinish', 'BeginRemoteFontLoad', 'EventDispatch', 'TimerFire', 'FireIdleCallback',
    'V8.GC_MC_BACKGROUND_MARKING', 'CpuProfiler::StartProfiling', 'v8.compile', 'V8.ParseProgram', 'V8.CompileCode',
    'wasm.FinishStreaming', 'XHRReadyStateChange', 'v8.callFunction'];
  const sums = new Map();
  let busy = 0;
  for (const t of tasks) {
    busy += t.dur;
    for (const e of mine) {
      if (e === t || !interesting.includes(e.name) || !inside(t, e)) continue;
      const d = e.args && e.args.data;
      const what = d && d.url ? path.basename(d.url).replace(/\?.*/, '') : '';
      const k = `${e.name}${what ? ' ' + what : ''}`;
      const v = sums.get(k) || { n: 0, ms: 0 };
      v.n++; v.ms += e.dur / 1000;
      sums.set(k, v);
    }
  }
  const first = tasks.length ? tasks[0].ts : t0;
  const last = tasks.length ? tasks[tasks.length - 1].ts + tasks[tasks.length - 1].dur : t0;
  console.log(`  trace ${name}: main thread busy ${(busy / 1000).toFixed(0)} ms of ${at(first).trim()}..${at(last).trim()} ms; ` +
    'by event (nested events counted in each; count, ms):');
  for (const [k, v] of [...sums.entries()].sort((a, b) => b[1].ms - a[1].ms).slice(0, 30)) {
    console.log(`    ${v.ms.toFixed(1).padStart(8)} ${String(v.n).padStart(5)}  ${k}`);
  }
  console.log(`  long tasks (start, duration ms, what they mostly ran):`);
  for (const t of tasks.filter((x) => x.dur > (name === 'phone' ? 20000 : 5000))) {
    const kids = mine.filter((e) => e !== t && inside(t, e) && e.dur > t.dur / 3 && e.name !== 'RunTask').slice(0, 3)
      .map((e) => `${e.name}${e.args && e.args.data && e.args.data.url ? ' ' + path.basename(e.args.data.url).replace(/\?.*/, '') : ''}`);
    console.log(`    ${at(t.ts)} ${(t.dur / 1000).toFixed(1).padStart(7)}  ${kids.join(' > ')}`);
  }
  const net = events.filter((e) => e.pid === main.pid && (e.name === 'ResourceSendRequest' || e.name === 'ResourceFinish'));
  const urls = new Map();
  for (const e of net) {
    const d = e.args && e.args.data;
    if (!d) continue;
    if (e.name === 'ResourceSendRequest') urls.set(d.requestId, { url: path.basename(d.url).replace(/\?.*/, ''), sent: e.ts });
    else if (urls.has(d.requestId)) urls.get(d.requestId).done = e.ts;
  }
  console.log('  files (asked .. arrived, ms): ' + [...urls.values()].sort((a, b) => a.sent - b.sent)
    .map((u) => `${u.url} ${at(u.sent).trim()}..${u.done ? at(u.done).trim() : '?'}`).join(', '));
  const background = events.filter((e) => e.pid === main.pid && e.tid !== main.tid && e.ph === 'X' && /wasm/i.test(e.name));
  const bg = new Map();
  for (const e of background) {
    const v = bg.get(e.name) || { n: 0, ms: 0, first: Infinity, last: 0 };
    v.n++; v.ms += e.dur / 1000; v.first = Math.min(v.first, e.ts); v.last = Math.max(v.last, e.ts + e.dur);
    bg.set(e.name, v);
  }
  console.log('  WebAssembly work off the main thread (count, ms, from .. to): ' + [...bg.entries()]
    .map(([k, v]) => `${k} ${v.n}, ${v.ms.toFixed(0)}, ${at(v.first).trim()}..${at(v.last).trim()}`).join('; '));
}

const sites = await Promise.all(builds.map((b) => serve(b)));
const results = builds.map(() => ({ desktop: [], phone: [] }));
let browser = await launch();
for (let i = 0; i < loads; ++i) {
  if (fresh && i > 0) { await browser.close(); browser = await launch(); }
  for (const config of configs) {
    for (let b = 0; b < builds.length; ++b) {
      const tag = builds.length > 1 ? `${b}-` : '';
      const trace = traceDir && i === 0 ? path.join(traceDir, `${tag}${config.name}.json`) : null;
      const profile = profileDir && i === 0 ? path.join(profileDir, `${tag}${config.name}.cpuprofile`) : null;
      results[b][config.name].push(await load(browser, sites[b], config, trace, profile));
      if (trace) summarizeTrace(trace, `${tag}${config.name}`);
    }
  }
}
await browser.close();
for (const site of sites) await site.close();

for (let b = 0; b < builds.length; ++b) {
  console.log(`${builds[b]}:`);
  for (const config of configs) {
    const rs = results[b][config.name];
    const arrived = (file) => median(rs.map((r) => (r.files[file] ? r.files[file][1] : NaN)));
    const marks = [...new Set(rs.flatMap((r) => Object.keys(r.marks)))]
      .map((m) => `${m} ${median(rs.map((r) => r.marks[m] ?? NaN)).toFixed(0)}`).join(', ');
    const fontFiles = Object.entries(rs[0].files).filter(([f, t]) => f.endsWith('.woff2') && t[0] < rs[0].first).map(([f]) => f);
    console.log(`  ${config.name}${config.throttle > 1 ? ` (CPU ${config.throttle}x)` : ''}: first frame median ` +
      `${median(rs.map((r) => r.first)).toFixed(0)} ms (each: ${rs.map((r) => r.first.toFixed(0)).join(', ')}); ` +
      `main thread busy ${median(rs.map((r) => r.busy)).toFixed(0)} ms (script ${median(rs.map((r) => r.script)).toFixed(0)}); ` +
      `renderer CPU: main thread ${median(rs.map((r) => r.cpu.main)).toFixed(0)} ms (each: ${rs.map((r) => r.cpu.main.toFixed(0)).join(', ')}), ` +
      `all threads ${median(rs.map((r) => r.cpu.all)).toFixed(0)} ms; ` +
      `valence.js ${arrived('valence.js').toFixed(0)}, valence.wasm ${arrived('valence.wasm').toFixed(0)}, ` +
      `fonts ready ${median(rs.map((r) => r.fonts)).toFixed(0)} (fonts asked before the first frame: ` +
      `${fontFiles.join(' ') || 'none'}); marks: ${marks || 'none'}; the game's start ` +
      `${median(rs.map((r) => r.marks.started - r.marks.start)).toFixed(0)} ms, its first frame ` +
      `${median(rs.map((r) => r.marks['first-frame'] - r.marks.frame)).toFixed(0)} ms`);
  }
}
