// SPDX-License-Identifier: GPL-3.0-or-later
// What the plain page spares its start on a phone held sideways, read from a Chromium trace of the load:
// making the module's memory sets off no collection of the page's heap (a phone's browser counts that
// memory toward the limit at which it collects), the card that asks for the phone to be turned is not
// built before the first frame, only after it, and the page's scripts come as one file beside the
// module's.
const phoneSideways = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// The renderer's main thread: the one that ran the module's script.
function mainThread(events) {
  const script = events.find((e) => e.name === 'EvaluateScript' && /valence\.js/.test(e.args?.data?.url || ''));
  return script && { pid: script.pid, tid: script.tid };
}

export async function startCostCheck({ browser, origin, check }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phoneSideways);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  // Whether the card was there when the first frame showed.
  await page.evaluateOnNewDocument(() => {
    window.valenceReady = () => { window.cardAtFirstFrame = document.getElementById('rotate-card') !== null; };
  });
  await page.tracing.start({ categories: ['v8', 'devtools.timeline', 'blink.user_timing'] });
  await page.goto(`${origin}/index.html?seed=5&lang=English`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString()).traceEvents;
  const main = mainThread(events);
  const shown = events.find((e) => e.name === 'valence:first-frame');
  const collections = main && shown ? events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ts < shown.ts &&
    (e.name === 'MajorGC' || e.name === 'V8.GCIncrementalMarkingStart')) : [];
  check(main && shown && collections.length === 0,
    `start: no collection of the page's heap before the first frame (${main && shown ? collections.map((e) =>
      `${e.name} ${JSON.stringify(e.args?.value?.reason || e.args?.type || '')}`).join(', ') || 'none' : 'no trace of the start'})`);

  const atFirstFrame = await page.evaluate(() => window.cardAtFirstFrame);
  const later = await page.waitForFunction(() => document.getElementById('rotate-card'), { timeout: 10000 })
    .then(() => page.evaluate(() => document.getElementById('rotate-card').hidden), () => null);
  check(atFirstFrame === false && later === true,
    `start: the turn card is built after the first frame of a phone held sideways (there at the first frame: ${atFirstFrame}; ` +
    `hidden after it: ${later})`);

  const scripts = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => /\.js$/.test(e.name) && e.startTime < window.valence.timing.firstFrameAt)
    .map((e) => e.name.replace(/.*\//, '')).sort());
  check(JSON.stringify(scripts) === JSON.stringify(['host.js', 'valence.js']),
    `start: the page's scripts arrive as one file beside the module's (${scripts.join(', ')})`);
  await context.close();
}
