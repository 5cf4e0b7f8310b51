// SPDX-License-Identifier: GPL-3.0-or-later
// Review mode in the page, on a phone-sized screen: answers leave their review states in the browser's
// store beside the histories, the calendar moves forward by request, the Review page counts what is due
// and starts a quiz of it, and the knowledge map opens from the title, in English and in Arabic.
import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';

// `t` holds the main test's helpers: openPage, ok, state, tap, turnTo, check, browser, shotsDir.
export async function checkReviewMode(t) {
  const { openPage, ok, state, tap, turnTo, check, browser, shotsDir } = t;
  // The shape of a phone held sideways, at one pixel per unit so that the page's layout check stays quick.
  const phone = { width: 1201, height: 541, deviceScaleFactor: 1 };
  const save = async (page, name) => {
    if (!shotsDir) return;
    await ok(page, { cmd: 'screenshot', path: name });
    const url = await page.evaluate((n) => window.valence.screenshot(n), name);
    mkdirSync(shotsDir, { recursive: true });
    writeFileSync(path.join(shotsDir, `${name}.png`), Buffer.from(url.split(',')[1], 'base64'));
  };
  const label = async (page, name) => (await ok(page, { cmd: 'get', name })).label.text;
  const settleAnswer = async (page, count) => {
    for (let i = 0; i < 100; ++i) {
      const s = await state(page);
      if ((s.correctVal + s.incorrectVal >= count && s.canClickButtons) || s.currentMenu === 6) return;
      await ok(page, { cmd: 'advance', seconds: 0.1 });
    }
  };
  const playMultipleChoice = async (page, wrongFirst) => {
    const questions = (await state(page)).numOfQuestions;
    const asked = [];
    for (let q = 0; q < questions; ++q) {
      const s = await state(page);
      asked.push(s.currentElement);
      const right = q >= wrongFirst;
      const i = s.multipleChoiceOptions.findIndex((z) => z !== null && (z === s.currentElement) === right);
      await ok(page, { cmd: 'tap', name: `q_Option_${i + 1}` });
      await settleAnswer(page, q + 1);
    }
    await ok(page, { cmd: 'advance', seconds: 4 });
    return asked;
  };

  const context = await browser.createBrowserContext();
  const page = await openPage('?driver=1&seed=7&lang=English', phone, context);
  await ok(page, { cmd: 'advance', seconds: 3 });
  await tap(page, 'm1_Start_Button');
  await tap(page, 'm2_Next_Button');
  await tap(page, 'm2_Select_Button');
  await tap(page, 'm3_Select_Button');
  await turnTo(page, 'm4', 1);
  await tap(page, 'm4_Start_Button');
  const asked = await playMultipleChoice(page, 2);
  const prefs = (await ok(page, { cmd: 'prefs' })).prefs;
  const states = asked.filter((z) => /^\d+:\d+:\d+$/.test(prefs[`Review:MC:NZ:${z}`]?.value ?? ''));
  check(states.length === asked.length && asked.length === 10,
    `every answer left a review state beside its history (${states.length} of ${asked.length})`);
  check(prefs[`MC:NZ:${asked[0]}:Ans`]?.value === '0:' && prefs[`MC:NZ:${asked[9]}:Ans`]?.value === '1:',
    'the histories keep their form');

  const moved = await ok(page, { cmd: 'clock', days: 1 });
  check(moved.movedDays === 1, `the page's calendar moves a day forward (${JSON.stringify(moved)})`);
  await tap(page, 'backButton');
  await turnTo(page, 'm4', 27);
  await ok(page, { cmd: 'advance', seconds: 1 });
  check(await label(page, 'm4_Review_Count') === '2', `a day later the two wrong answers are due (${await label(page, 'm4_Review_Count')})`);
  const pageLayout = (await ok(page, { cmd: 'layout' })).problems;
  check(pageLayout.length === 0, `the layout check finds nothing on the Review page (${JSON.stringify(pageLayout).slice(0, 300)})`);
  await save(page, 'review-page');
  await tap(page, 'm4_Start_Button');
  await ok(page, { cmd: 'advance', seconds: 1 });
  let s = await state(page);
  const due = [...s.currentLevel.questions].sort((a, b) => a - b);
  check(s.currentGameMode === 'Review Mode' && JSON.stringify(due) === JSON.stringify(asked.slice(0, 2).sort((a, b) => a - b)),
    `the review quiz asks what is due (${s.currentGameMode}: ${due})`);
  await playMultipleChoice(page, 0);

  for (let i = 0; i < 6 && (await state(page)).currentMenu !== 1; ++i) await tap(page, 'backButton');
  await tap(page, 'm1_KnowledgeMap_Button');
  s = await state(page);
  const mapLayout = (await ok(page, { cmd: 'layout' })).problems;
  check(s.currentMenu === 12 && mapLayout.length === 0,
    `the knowledge map opens from the title and fits (${s.currentMenu}, ${JSON.stringify(mapLayout).slice(0, 300)})`);
  await save(page, 'map-English');
  await page.reload();
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  const kept = (await ok(page, { cmd: 'prefs' })).prefs;
  check(asked.every((z) => kept[`Review:MC:NZ:${z}`]?.value === prefs[`Review:MC:NZ:${z}`]?.value || asked.slice(0, 2).includes(z)),
    'the review states are kept across a reload');
  await page.close();
  await context.close();

  const arabicContext = await browser.createBrowserContext();
  const arabic = await openPage('?driver=1&seed=7&lang=Arabic', phone, arabicContext);
  await ok(arabic, { cmd: 'advance', seconds: 3 });
  await tap(arabic, 'm1_KnowledgeMap_Button');
  const side = (await ok(arabic, { cmd: 'get', name: 'm12_SidePanel' })).localPosition[0];
  const arabicLayout = (await ok(arabic, { cmd: 'layout' })).problems;
  check(side < 0 && arabicLayout.length === 0,
    `in Arabic the map reads from the right and fits (${side}, ${JSON.stringify(arabicLayout).slice(0, 300)})`);
  await save(arabic, 'map-Arabic');
  await arabic.close();
  await arabicContext.close();
}
