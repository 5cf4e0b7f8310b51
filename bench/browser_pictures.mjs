// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the page's title, a multiple-choice question and past results, drawn by the browser build
// under its driver (time moves on request, so two builds draw the same frames), for bench/picture_diff.py
// to compare two builds with.
//   node bench/browser_pictures.mjs BUILD_WEB_DIR OUT_DIR [WxH@RATIO ...]   (default 1280x720@1 915x412@2.625)
// Writes OUT_DIR/<size>-{title,quiz,past-results}.png.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve } from '../tests/web/harness.mjs';

const [buildWeb, out, ...sizes] = process.argv.slice(2);
mkdirSync(out, { recursive: true });
const site = await serve(buildWeb);
const browser = await launch();
for (const size of sizes.length ? sizes : ['1280x720@1', '915x412@2.625']) {
  const [, w, h, ratio] = /^(\d+)x(\d+)@([\d.]+)$/.exec(size);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: Number(w), height: Number(h), deviceScaleFactor: Number(ratio), isMobile: ratio !== '1',
    hasTouch: ratio !== '1' });
  await page.goto(`${site.origin}/index.html?driver=1&seed=3&lang=English`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 120000 });
  const ask = async (o) => {
    const r = JSON.parse(await page.evaluate((l) => window.valence.request(l), JSON.stringify(o)));
    if (!r.ok) throw new Error(`${JSON.stringify(o)}: ${r.error}`);
    return r;
  };
  const shot = async (name) => {
    const file = `/tmp/${name}.png`;
    await ask({ cmd: 'screenshot', path: file });
    const url = await page.evaluate((f) => window.valence.screenshot(f), file);
    writeFileSync(path.join(out, `${w}x${h}-${name}.png`), Buffer.from(url.split(',')[1], 'base64'));
  };
  await ask({ cmd: 'advance', seconds: 4, draw: true });
  await shot('title');
  for (const name of ['m1_Start_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button', 'm4_Next_Button',
    'm4_Start_Button']) {
    await ask({ cmd: 'tap', name });
    await ask({ cmd: 'advance', seconds: 2, draw: true });
  }
  await ask({ cmd: 'advance', seconds: 2, draw: true });
  await shot('quiz');
  for (let q = 0, tries = 0; tries < 200; ++tries) {
    const s = (await ask({ cmd: 'state' })).state;
    if (s.currentMenu !== 0) break;
    if (!s.canClickButtons || s.correctVal + s.incorrectVal !== q) {
      await ask({ cmd: 'advance', seconds: 0.5, draw: true });
      continue;
    }
    const right = (s.multipleChoiceOptions || []).indexOf(s.currentElement);
    await ask({ cmd: 'tap', name: `q_Option_${(q % 3 ? right : (right + 1) % 6) + 1}` });
    ++q;
  }
  await ask({ cmd: 'advance', seconds: 3, draw: true });
  await ask({ cmd: 'tap', name: 'pastResultsButton' });
  await ask({ cmd: 'advance', seconds: 3, draw: true });
  await shot('past-results');
  await context.close();
}
await browser.close();
await site.close();
