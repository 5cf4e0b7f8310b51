// SPDX-License-Identifier: GPL-3.0-or-later
// The page's store where more than the game touches it: two tabs playing at once, the site's data
// cleared under an open page, writes the browser refuses, and stored values the game's ints and
// strings cannot hold as they are.
// Usage: node store_test.mjs BUILD_WEB_DIR
import { ask, check, eventually, failed, launch, nextQuestion, ok, openPage, option, prefs, ready, serve,
  settle, startMultipleChoice, state, stored, tap } from './harness.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) { console.error('usage: node store_test.mjs BUILD_WEB_DIR'); process.exit(2); }
const site = await serve(buildWeb);
const browser = await launch();

const answerKeys = (values) => Object.keys(values).filter((k) => /^MC:.*:Ans$/.test(k));
const answersIn = (values) => answerKeys(values).reduce((n, k) => n + String(values[k]).split(':').filter(Boolean).length, 0);

// Holds every write to the database behind one long transaction of another connection in `page`, so the
// tabs' writes wait and then run one after another, each after the other's commit.
async function holdWrites(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('valence', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('prefs', 'readwrite');
      const s = tx.objectStore('prefs');
      let held = true;
      const spin = () => { if (held) s.get('').onsuccess = spin; };
      spin();
      window.releaseWrites = () => { held = false; return new Promise((done) => { tx.oncomplete = done; }); };
      resolve();
    };
  }));
}
// Sends requests without waiting for their writes (which are held): the game runs each at once.
const sendHeld = (page, requests) => page.evaluate((lines) => {
  window.heldAnswers = lines.map((l) => window.valence.request(l));
}, requests.map((r) => JSON.stringify(r)));
const awaitHeld = (page) => page.evaluate(() => Promise.all(window.heldAnswers).then((a) => a.map((t) => JSON.parse(t))));

async function twoTabsPlayingAtOnce() {
  const context = await browser.createBrowserContext();
  const a = await openPage(context, site, '?driver=1&seed=5&lang=English');
  const b = await openPage(context, site, '?driver=1&seed=6&lang=English');
  const [sa, sb] = await Promise.all([startMultipleChoice(a), startMultipleChoice(b)]);
  const questions = sa.numOfQuestions;
  // A answers every question right, B only the second half; both play at once, question by question.
  const answer = async (page, right, q) => {
    await ok(page, { cmd: 'tap', name: option(await state(page), right) });
    await nextQuestion(page, q + 1);
  };
  // A first alone: what it stored shows in B without a reload, before B stores anything itself.
  await answer(a, true, 0);
  const [key] = answerKeys(await stored(a));
  const fromA = (await prefs(a))[key];
  check(await eventually(async () => (await prefs(b))[key] === fromA),
    `an answer stored by one tab shows in the other without a reload (${key} = ${fromA})`);
  await answer(b, false, 0);
  for (let q = 1; q < questions - 1; ++q) {
    await Promise.all([answer(a, true, q), answer(b, q >= questions / 2, q)]);
  }
  // The last answers and the end of both games, each worked out on what its own tab had seen; the
  // writes wait together, A's first.
  await holdWrites(a);
  const last = (right, s) => [{ cmd: 'tap', name: option(s, right) }, { cmd: 'advance', seconds: 4 }];
  await sendHeld(a, last(true, await state(a)));
  await sendHeld(b, last(true, await state(b)));
  await a.evaluate(() => window.releaseWrites());
  const answersA = await awaitHeld(a), answersB = await awaitHeld(b);
  check(answersA.concat(answersB).every((r) => r.ok && r.stored !== false), 'both tabs\' last requests are answered and stored');
  const [endA, endB] = [await state(a), await state(b)];
  check(endA.currentMenu === 6 && endB.currentMenu === 6, 'both games reach their end screens');
  const values = await stored(a);
  const bestKey = Object.keys(values).find((k) => /^Standard Mode:Multiple Choice:/.test(k));
  check(values.NumOfGamesPlayed === 2, `both games are counted (${values.NumOfGamesPlayed})`);
  check(String(values[bestKey]).startsWith(`${questions}:0:`),
    `the best score is the better game's, stored before the other's ended (${values[bestKey]})`);
  check(answersIn(values) === 2 * questions, `every answer of both tabs is in the histories (${answersIn(values)} of ${2 * questions})`);
  // And both tabs show what is stored.
  const same = async (page) => JSON.stringify(await prefs(page)) === JSON.stringify(values);
  check(await eventually(() => same(a)) && await eventually(() => same(b)), 'both tabs show what is stored');
  await context.close();
}

// The site's data cleared while the page is open: the store opens again and the game goes on, or, when
// no database can be had any more, goes on in memory with its writes counted as not kept.
async function siteDataClearedWhileOpen() {
  const cases = [
    { name: 'the database can be opened again', reopen: true },
    { name: 'no database can be opened any more', reopen: false },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, site, '?driver=1&seed=5&lang=English');
    await ok(page, { cmd: 'advance', seconds: 3 });
    if (!c.reopen) await page.evaluate(() => { indexedDB.open = () => { throw new DOMException('refused', 'UnknownError'); }; });
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin: site.origin, storageTypes: 'indexeddb' });
    let thrown = null;
    const answers = [];
    try {
      const s = await startMultipleChoice(page);
      answers.push(await page.evaluate((line) => window.valence.request(line).then(JSON.parse),
        JSON.stringify({ cmd: 'tap', name: option(s, true) })));
      await nextQuestion(page, 1);
      answers.push(await ask(page, { cmd: 'state' }));
    } catch (e) {
      thrown = e.message;
    }
    check(thrown === null && answers.every((r) => r.ok), `${c.name}: every request is answered (${thrown || 'no throw'})`);
    const answer = answers[0] || {};
    if (c.reopen) {
      check(answer.stored !== false, `${c.name}: the answer given after the clearing is stored (${JSON.stringify(answer)})`);
      await page.reload();
      await ready(page);
      check(answerKeys(await prefs(page)).length === 1, `${c.name}: it is there after a reload`);
    } else {
      check(answer.stored === false, `${c.name}: the answer says it was not stored (${JSON.stringify(answer)})`);
      check((await state(page)).currentMenu === 0, `${c.name}: the game goes on`);
    }
    await context.close();
  }
}

// The browser refusing writes (no room left for the site): the answers say so, the game goes on.
async function refusedWrites() {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, site, '?driver=1&seed=5&lang=English');
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: site.origin, quotaSize: 1 });
  const s = await startMultipleChoice(page);
  const question = await ask(page, { cmd: 'state' });
  const answer = await ask(page, { cmd: 'tap', name: option(s, true) });
  check(question.ok && question.stored === undefined, `a request that writes nothing says nothing of storing (${JSON.stringify(question).slice(0, 80)})`);
  check(answer.ok && answer.stored === false, `an answer whose write was refused says "stored": false (${JSON.stringify(answer)})`);
  await nextQuestion(page, 1);
  check((await state(page)).correctVal === 1, 'the game goes on with the answer counted');
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: site.origin });
  await context.close();
}

// Values written by something else than this game: numbers past an int and keys with a lone surrogate.
async function odditiesInTheStore() {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, site, '?driver=1&seed=5&lang=English');
  const cases = [
    { key: 'past-int', value: 2 ** 31, reads: 2147483647 },
    { key: 'far-past-int', value: 1e308, reads: 2147483647 },
    { key: 'far-below-int', value: -1e308, reads: -2147483648 },
    { key: 'x\ud800y', value: 'lone high', readKey: 'x\ufffdy' },
    { key: 'x\udc00', value: 'lone low', readKey: 'x\ufffd' },
  ];
  await page.evaluate((entries) => new Promise((resolve) => {
    const open = indexedDB.open('valence', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('prefs', 'readwrite');
      for (const e of entries) tx.objectStore('prefs').put(e.value, e.key);
      tx.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), cases);
  await page.reload();
  await ready(page);
  const values = await prefs(page);
  const lines = (await ok(page, { cmd: 'log' })).lines;
  for (const c of cases) {
    const key = c.readKey || c.key;
    const expected = c.reads !== undefined ? c.reads : c.value;
    check(values[key] === expected, `${JSON.stringify(c.key)} = ${c.value} reads as ${JSON.stringify(key)} = ${expected} (${values[key]})`);
    if (c.reads !== undefined) {
      check(lines.some((l) => l.includes(`key "${c.key}"`) && l.includes(`read as ${c.reads}`)),
        `reading ${c.key} as ${c.reads} is logged`);
    }
  }
  // A lone surrogate in a request line: the name in the answer is the one sent, with U+FFFD for it.
  const r = await page.evaluate(() => window.valence.request('{"cmd":"get","name":"a\ud800b"}').then(JSON.parse));
  check(!r.ok && r.error.includes('a\ufffdb'), `a lone surrogate in a request reaches the game as U+FFFD (${r.error})`);
  await context.close();
}

try {
  await twoTabsPlayingAtOnce();
  await siteDataClearedWhileOpen();
  await refusedWrites();
  await odditiesInTheStore();
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  await site.close();
}
console.log(failed() === 0 ? 'store test: all passed' : `store test: ${failed()} failed`);
process.exit(failed() === 0 ? 0 : 1);
