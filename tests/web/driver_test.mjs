// SPDX-License-Identifier: GPL-3.0-or-later
// The page's driver: offered only to a page opened with ?driver=1 (on the page and in the module), and
// bounded there as on the desktop: over-long lines, lines the module has no memory for, blank and deep
// lines are each answered, and the game goes on.
// Usage: node driver_test.mjs BUILD_WEB_DIR
import { ask, check, failed, launch, ok, openPage, serve } from './harness.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) { console.error('usage: node driver_test.mjs BUILD_WEB_DIR'); process.exit(2); }
const site = await serve(buildWeb);
const browser = await launch();

// What a script of the page gets when it goes round window.valence, straight to the module.
const direct = (page, line) => page.evaluate((l) => {
  const p = valenceNewString(l);
  try { return UTF8ToString(_valence_request(p)); } finally { _free(p); }
}, line);

async function driverOnlyWhenAskedFor() {
  const cases = [
    { query: '?seed=5&lang=English', driver: false, name: 'a plain page' },
    // A line break in another value would add words of its own.
    { query: '?seed=5&lang=English%0A--driver%0A--headless', driver: false, name: 'a page with --driver hidden in a value' },
    { query: '?driver=0&seed=5', driver: false, name: 'a page with driver=0' },
    { query: '?driver=1&seed=5&lang=English', driver: true, name: 'a page with driver=1' },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, site, c.query);
    const offered = await page.evaluate(() => ['request', 'screenshot', 'textReport'].filter((f) => f in window.valence));
    check(c.driver ? offered.length === 3 : offered.length === 0, `${c.name}: window.valence offers ${offered.join(', ') || 'no driver'}`);
    const answer = JSON.parse(await direct(page, '{"cmd":"state"}'));
    check(c.driver ? answer.ok && answer.state.currentMenu === 1 : !answer.ok && answer.state === undefined,
      `${c.name}: the module ${c.driver ? 'answers' : 'refuses'} a request made round the page (${JSON.stringify(answer).slice(0, 80)})`);
    // Starting the game again, with the driver on, is refused too.
    const again = await page.evaluate(() => {
      const p = valenceNewString('--headless\n--driver');
      try { const e = _valence_start(p, 100, 100); return e ? UTF8ToString(e) : null; } finally { _free(p); }
    });
    const after = JSON.parse(await direct(page, '{"cmd":"state"}'));
    check(again !== null && after.ok === c.driver, `${c.name}: a second start is refused (${again})`);
    await context.close();
  }
}

async function everyLineAnsweredWithinBounds() {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, site, '?driver=1&seed=5&lang=English');
  const limit = 1 << 20;
  const request = '{"cmd":"state"}';
  // Each line is made in the page: `head` + `unit` repeated `times` + `tail`.
  const cases = [
    { name: 'a line of exactly 1 MiB', head: request, unit: ' ', times: limit - request.length, ok: true },
    { name: 'a line one byte over 1 MiB', head: request, unit: ' ', times: limit - request.length + 1, error: /at most 1048576 bytes/ },
    // Fewer UTF-16 units than the limit, more bytes of UTF-8.
    { name: 'a line over 1 MiB in bytes only', head: '{"cmd":"get","name":"', unit: 'é', times: limit / 2, tail: '"}',
      error: /at most 1048576 bytes/ },
    { name: 'a line 100 times over', head: '', unit: '{"a":', times: 20 * limit, error: /at most 1048576 bytes/ },
    { name: 'a blank line', head: '', error: /./ },
    { name: 'a line of spaces', head: '   ', error: /./ },
    { name: 'a deeply nested line', head: '', unit: '{"a":', times: 100000, tail: '1' + '}'.repeat(100000), error: /./ },
    { name: 'a line the module has no memory for', head: request, noMemory: true, error: /out of memory/ },
    // A browser call failing under the game, as the store's did once the site's data was cleared.
    { name: 'a request during which the page throws', head: '{"cmd":"tap","name":"m1_Start_Button"}', pageThrows: true,
      error: /failed in the page/ },
  ];
  for (const c of cases) {
    const answer = await page.evaluate(async (c) => {
      const line = c.head + (c.unit || '').repeat(c.times || 0) + (c.tail || '');
      const kept = _malloc, present = ValenceHost.present;
      if (c.noMemory) _malloc = () => 0;  // eslint-disable-line no-global-assign
      if (c.pageThrows) ValenceHost.present = () => { throw new DOMException('refused', 'InvalidStateError'); };
      try {
        return JSON.parse(await window.valence.request(line));
      } catch (e) {
        return { thrown: String(e) };
      } finally {
        _malloc = kept;  // eslint-disable-line no-global-assign
        ValenceHost.present = present;
      }
    }, { ...c, error: undefined });
    const good = c.ok ? answer.ok === true : answer.ok === false && c.error.test(answer.error);
    check(good, `${c.name} is answered${c.ok ? '' : ' with an error'} (${JSON.stringify(answer).slice(0, 120)})`);
    const s = await ask(page, { cmd: 'state' });
    check(s.ok, `after ${c.name}, the driver still answers`);
  }
  await context.close();
}

// The module's own memory running out inside a request: its memory may not grow, and all but `spare`
// bytes of it are taken, so parsing a long flat array (within the line and nesting bounds) fails part way.
async function moduleShortOfMemory() {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, site, '?driver=1&seed=5&lang=English');
  for (const spare of [1024, 4096, 65536, 262144, 400000]) {
    const answer = await page.evaluate((spare) => {
      const p = valenceNewString('[' + '0,'.repeat(300000) + '0]');
      const grow = wasmMemory.grow;
      wasmMemory.grow = () => { throw new RangeError('no more memory'); };
      const taken = [];
      for (let size = 1 << 26; size >= 16;) {
        const b = _malloc(size);
        if (b) taken.push([b, size]); else size >>= 1;
      }
      for (let given = 0; given < spare && taken.length;) { const [b, size] = taken.pop(); _free(b); given += size; }
      try {
        const a = _valence_request(p);
        if (!a) return { none: true };
        const text = UTF8ToString(a);
        _free(a);
        return JSON.parse(text);
      } catch (e) {
        return { thrown: String(e) };
      } finally {
        for (const [b] of taken) _free(b);
        wasmMemory.grow = grow;
        _free(p);
      }
    }, spare);
    check(answer.ok === false && /memory|failed/.test(answer.error),
      `with ${spare} bytes to spare, the request is answered with an error (${JSON.stringify(answer)})`);
    const s = await ok(page, { cmd: 'state' });
    check(s.state.currentMenu === 1, `with ${spare} bytes to spare, the driver answers afterwards`);
  }
  await context.close();
}

try {
  await driverOnlyWhenAskedFor();
  await everyLineAnsweredWithinBounds();
  await moduleShortOfMemory();
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  await site.close();
}
console.log(failed() === 0 ? 'driver test: all passed' : `driver test: ${failed()} failed`);
process.exit(failed() === 0 ? 0 : 1);
