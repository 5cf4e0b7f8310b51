// SPDX-License-Identifier: GPL-3.0-or-later
// The page's `layout` request reads back only what it checks: the frame around each item, not the whole
// frame once or twice per item (which made it take seconds on a phone-sized screen), and what it reads is
// the frame itself: it finds what the desktop's finds on a screen with a finding. Run by web_test.mjs:
//   await layoutReadChecks({ browser, origin, desktopBinary, check });
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const phone = { width: 915, height: 412, deviceScaleFactor: 2.625 };  // 2402x1082 device pixels

// Counts the pixels every getImageData of the page reads, from before the page's first script.
function countReads() {
  const read = CanvasRenderingContext2D.prototype.getImageData;
  window.valencePixelsRead = 0;
  CanvasRenderingContext2D.prototype.getImageData = function (x, y, w, h, ...rest) {
    window.valencePixelsRead += Math.abs(w * h);
    return read.call(this, x, y, w, h, ...rest);
  };
}

async function open(context, origin, viewport) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(countReads);
  await page.setViewport(viewport);
  await page.goto(`${origin}/index.html?driver=1&seed=5&lang=English`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  return page;
}
const ask = (page, request) => page.evaluate((line) => window.valence.request(line), JSON.stringify(request))
  .then((text) => JSON.parse(text));

// The title to a typed answer's feedback, where the typed text is faded on purpose.
const typedFeedback = [{ cmd: 'advance', seconds: 3 }];
for (const name of ['m1_Start_Button', 'm2_Next_Button', 'm2_Next_Button', 'm2_Select_Button', 'm3_Select_Button',
  'm4_Next_Button', 'm4_Start_Button']) typedFeedback.push({ cmd: 'tap', name }, { cmd: 'advance', seconds: 2 });
typedFeedback.push({ cmd: 'tap', name: 'q_TextInput' }, { cmd: 'type', text: 'zz' }, { cmd: 'key', key: 'Return' },
  { cmd: 'advance', seconds: 0.5 });

function desktopLayout(desktopBinary, requests, size) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'valence-layout-'));
  try {
    const lines = requests.concat([{ cmd: 'layout' }, { cmd: 'quit' }]).map((r) => JSON.stringify(r)).join('\n') + '\n';
    const out = execFileSync(desktopBinary, ['--headless', '--driver', '--screen', size, '--seed', '5', '--lang', 'English',
      '--prefs', path.join(dir, 'store.sqlite')], { input: lines, timeout: 60000 }).toString().trim().split('\n');
    return JSON.parse(out.filter((l) => l.includes('"problems"')).pop()).problems;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const found = (problems) => problems.map((p) => `${p.kind} ${p.path}`).sort().join('; ');

export async function layoutReadChecks({ browser, origin, desktopBinary, check }) {
  const context = await browser.createBrowserContext();
  try {
    const page = await open(context, origin, phone);
    await ask(page, { cmd: 'advance', seconds: 3 });
    const frame = await page.evaluate(() => { const c = document.querySelector('#stage canvas'); return [c.width, c.height]; });
    await page.evaluate(() => { window.valencePixelsRead = 0; });
    const title = await ask(page, { cmd: 'layout' });
    const read = await page.evaluate(() => window.valencePixelsRead);
    const frames = read / (frame[0] * frame[1]);
    // Whole-frame reads per checked item came to well over a hundred frames here.
    check(title.ok && frames < 4, `the layout request on a ${frame.join('x')} title reads ${frames.toFixed(2)} frames' ` +
      'worth of pixels back, under 4');
    const deskTitle = desktopLayout(desktopBinary, [{ cmd: 'advance', seconds: 3 }], frame.join('x'));
    check(found(title.problems) === found(deskTitle),
      `and finds what the desktop's does there (${title.problems.length} findings, the desktop's ${deskTitle.length})`);
    await page.close();

    const typed = await open(context, origin, { width: 1280, height: 720, deviceScaleFactor: 1 });
    for (const r of typedFeedback) {
      const a = await ask(typed, r);
      if (!a.ok) throw new Error(`${JSON.stringify(r)} -> ${a.error}`);
    }
    const web = (await ask(typed, { cmd: 'layout' })).problems;
    const desktop = desktopLayout(desktopBinary, typedFeedback, '1280x720');
    check(desktop.length > 0 && found(web) === found(desktop),
      `on a typed answer's feedback the page's layout check finds what the desktop's does (page: ` +
      `${web.map((p) => `${p.kind} ${p.name}: ${p.detail}`).join('; ')}; desktop: ${desktop.map((p) => `${p.kind} ${p.name}: ${p.detail}`).join('; ')})`);
    await typed.close();
  } finally {
    await context.close();
  }
}
