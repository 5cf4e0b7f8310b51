// SPDX-License-Identifier: GPL-3.0-or-later
// The `layout` request on a phone-sized title (2402x1082 px: 915x412 CSS px at 2.625), in the browser
// build's driver page and in the desktop build's headless driver, timed from request to answer.
//   node bench/browser_layout.mjs BUILD_WEB_DIR DESKTOP_VALENCE [--runs 5] [--rate 1]
// --rate slows the page's CPU that many times (Emulation.setCPUThrottlingRate), as a phone's is.
// puppeteer-core comes from tests/web/node_modules (scripts/web-test.sh installs it).
// Prints each side's median and fastest request and the findings, which should be the same on both.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { launch, ok, openPage, serve } from '../tests/web/harness.mjs';

const argv = process.argv.slice(2);
const [buildWeb, desktop] = argv;
if (!buildWeb || !desktop) {
  console.error('usage: node bench/browser_layout.mjs BUILD_WEB_DIR DESKTOP_VALENCE [--runs 5]');
  process.exit(2);
}
const runsAt = argv.indexOf('--runs');
const runs = runsAt < 0 ? 5 : Number(argv[runsAt + 1]);
const rateAt = argv.indexOf('--rate');
const rate = rateAt < 0 ? 1 : Number(argv[rateAt + 1]);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const findings = (answer) => (answer.problems || []).map((p) => `${p.kind} ${p.path}`).sort();

async function browserSide() {
  const site = await serve(buildWeb);
  const browser = await launch();
  try {
    const page = await openPage(browser, site, '?driver=1&seed=5&lang=English',
      { width: 915, height: 412, deviceScaleFactor: 2.625 });
    const size = await page.evaluate(() => { const c = document.querySelector('#stage canvas'); return `${c.width}x${c.height}`; });
    await ok(page, { cmd: 'advance', seconds: 3 });
    if (rate > 1) await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate });
    const times = [];
    let last;
    for (let i = 0; i < runs; ++i) {
      const t0 = performance.now();
      last = await ok(page, { cmd: 'layout' });
      times.push(performance.now() - t0);
    }
    return { size: rate > 1 ? `${size}, CPU ${rate}x slower` : size, times, found: findings(last) };
  } finally {
    await browser.close();
    await site.close();
  }
}

async function desktopSide() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'valence-layout-'));
  const game = spawn(desktop, ['--headless', '--driver', '--screen', '2402x1082', '--seed', '5', '--lang', 'English',
    '--prefs', path.join(dir, 'store.sqlite')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: game.stdout })[Symbol.asyncIterator]();
  const ask = async (request) => {
    game.stdin.write(JSON.stringify(request) + '\n');
    return JSON.parse((await lines.next()).value);
  };
  try {
    await ask({ cmd: 'advance', seconds: 3 });
    const times = [];
    let last;
    for (let i = 0; i < runs; ++i) {
      const t0 = performance.now();
      last = await ask({ cmd: 'layout' });
      times.push(performance.now() - t0);
    }
    return { size: '2402x1082', times, found: findings(last) };
  } finally {
    game.stdin.end();
    await new Promise((resolve) => game.on('exit', resolve));
    rmSync(dir, { recursive: true, force: true });
  }
}

for (const [name, side] of [['desktop', desktopSide], ['browser', browserSide]]) {
  const r = await side();
  console.log(`${name} ${r.size}: layout median ${median(r.times).toFixed(1)} ms, fastest ${Math.min(...r.times).toFixed(1)} ms ` +
    `(${runs} requests); ${r.found.length} findings${r.found.length ? ': ' + r.found.join('; ') : ''}`);
}
