// SPDX-License-Identifier: GPL-3.0-or-later
// A new build deployed under a page that is already kept offline: served with a day's max-age, as many
// servers do, the new build shows after one reload, and the copy kept for offline use is one build whole.
// Usage: node deploy_test.mjs BUILD_WEB_DIR
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { check, failed, launch, ready, serve } from './harness.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) { console.error('usage: node deploy_test.mjs BUILD_WEB_DIR'); process.exit(2); }

const original = (name) => readFileSync(path.join(buildWeb, name), 'utf8');
const stamp = original('sw.js').match(/const BUILD = '([0-9a-f]{16})';/);
check(stamp !== null, `the built service worker carries its build's hash (${stamp && stamp[1]})`);

// Build `mark` of the page: its index.html and host.js say which build they are, and its worker is new.
function build(mark) {
  return {
    'index.html': original('index.html').replace('<head>', `<head>\n<meta name="valence-build" content="${mark}">`),
    'host.js': original('host.js') + `\nwindow.valenceBuild = '${mark}';\n`,
    'sw.js': original('sw.js').replace(/const BUILD = '[^']*';/, `const BUILD = 'test-${mark}';`),
  };
}
const site = await serve(buildWeb, { headers: { 'Cache-Control': 'max-age=86400' } });
const browser = await launch();

// Which build the page's index.html and host.js came from, and which sets of files are kept.
const shown = (page) => page.evaluate(async () => ({
  index: document.querySelector('meta[name=valence-build]')?.content,
  host: window.valenceBuild,
  kept: await caches.keys(),
}));
const keptFiles = (page, name) => page.evaluate(async (cacheName) => {
  const cache = await caches.open(cacheName);
  const text = async (file) => { const r = await cache.match(file); return r ? r.text() : null; };
  return { index: await text('index.html'), host: await text('host.js') };
}, name);

try {
  site.files = build('A');
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, 'no error escapes the page: ' + e.message));
  await page.goto(`${site.origin}/index.html?seed=5`);
  await ready(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await ready(page);
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is kept by its worker');
  const first = await shown(page);
  check(first.index === 'A' && first.host === 'A', `build A is shown (${JSON.stringify(first)})`);

  site.files = build('B');
  await page.reload();
  await ready(page);
  const second = await shown(page);
  check(second.index === 'B' && second.host === 'B', `after one reload, build B is shown whole (${JSON.stringify(second)})`);

  // The new worker keeps B whole, then drops A: on a busy host fetching the whole set can take a while.
  let onlyB = false;
  for (let i = 0; i < 1800 && !onlyB; ++i) {
    onlyB = await page.evaluate(async () => {
      if (JSON.stringify(await caches.keys()) === '["valence-v1-test-B"]') return true;
      await new Promise((r) => setTimeout(r, 100));  // a pause between looks, not a deadline
      return false;
    });
  }
  const kept = await shown(page);
  check(onlyB, `only build B's files are kept (${JSON.stringify(kept.kept)})`);
  const files = await keptFiles(page, 'valence-v1-test-B');
  check(files.index && files.index.includes('content="B"') && files.host && files.host.includes("valenceBuild = 'B'"),
    'the kept index.html and host.js are both build B\'s');

  // Offline, the kept build starts, all of it B.
  await page.setOfflineMode(true);
  await site.close();
  await page.reload();
  await ready(page);
  const offline = await shown(page);
  check(offline.index === 'B' && offline.host === 'B', `offline, the kept build B starts (${JSON.stringify(offline)})`);
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  await site.close();
}
console.log(failed() === 0 ? 'deploy test: all passed' : `deploy test: ${failed()} failed`);
process.exit(failed() === 0 ? 0 : 1);
