// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD inside the screen's safe area in the page. Headless Chromium has no cutout and no gesture bar, so
// the test gives the page's probes the sizes env(safe-area-inset-*) would give them on such a phone (and
// draws the cutout, for the pictures); the page must hand those insets to the game, which keeps the corner
// buttons and the quiz's score and timer inside them, and follow them when they change (a phone turned
// the other way round moves its cutout to the other side).
import { picture, phoneLandscape } from './phone_checks.mjs';

// CSS px: a cutout on the left, a gesture bar along the bottom, rounded corners on the right.
const insets = { left: 40, top: 10, right: 30, bottom: 21 };
const turned = { left: 30, top: 10, right: 40, bottom: 21 };

function emulateInsets(css) {
  const style = document.createElement('style');
  style.id = 'test-insets';
  const paint = (i) => {
    style.textContent = `#valence-safe-probe-left-top { width: ${i.left}px !important; height: ${i.top}px !important; }` +
      `#valence-safe-probe-right-bottom { width: ${i.right}px !important; height: ${i.bottom}px !important; }` +
      '#test-cutout { position: fixed; z-index: 9; background: #000; border-radius: 0 18px 18px 0; pointer-events: none;' +
      ` top: calc(50% - 60px); height: 120px; width: ${Math.max(i.left, i.right) - 8}px;` +
      (i.left > i.right ? ' left: 0; }' : ' right: 0; transform: scaleX(-1); }');
  };
  paint(css);
  window.setTestInsets = paint;
  const cutout = () => {
    const div = document.createElement('div');
    div.id = 'test-cutout';
    document.body.appendChild(div);
  };
  document.addEventListener('DOMContentLoaded', () => { document.head.appendChild(style); cutout(); });
}

async function open(t, language, viewport, css) {
  const context = await t.browser.createBrowserContext();
  const page = await context.newPage();
  if (css) await page.evaluateOnNewDocument(emulateInsets, css);
  await page.setViewport(viewport);
  await page.goto(`${t.origin}/index.html?driver=1&seed=5&lang=${language}`);
  await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
  await t.ok(page, { cmd: 'advance', seconds: 4 });
  return { page, context };
}

// An object's distance from the canvas's left, top, right and bottom edges, in device pixels.
async function gaps(t, page, name) {
  const [x, y, w, h] = (await t.ok(page, { cmd: 'get', name })).worldRect;
  const [width, height] = await page.evaluate(() => [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio]);
  return { left: x, top: y, right: width - x - w, bottom: height - y - h };
}

const near = (a, b) => Math.abs(a - b) <= 2;

export async function safeAreaCheck(t) {
  const dpr = phoneLandscape.deviceScaleFactor;
  // Where the HUD stands without insets, on the title and in a quiz.
  const plain = await open(t, 'English', phoneLandscape, null);
  const bare = { settings: await gaps(t, plain.page, 'settingsButton'), progress: await gaps(t, plain.page, 'm1_KnowledgeMap_Button') };
  await t.startQuiz(plain.page, 0, 0, 1);
  bare.back = await gaps(t, plain.page, 'backButton');
  bare.timer = await gaps(t, plain.page, 'timer_Backdrop');
  await plain.context.close();

  for (const language of ['English', 'Arabic', 'Japanese']) {
    const { page, context } = await open(t, language, phoneLandscape, insets);
    const got = await page.evaluate(() => ValenceSafeArea.insets());
    t.check(JSON.stringify(got) === JSON.stringify([insets.left, insets.top, insets.right, insets.bottom].map((v) => Math.round(v * dpr))),
      `safe area (${language}): the page reads the insets through CSS (${got})`);
    const settings = await gaps(t, page, 'settingsButton');
    const progress = await gaps(t, page, 'm1_KnowledgeMap_Button');
    t.check(near(settings.right, bare.settings.right + insets.right * dpr) && near(settings.top, bare.settings.top + insets.top * dpr) &&
      near(progress.bottom, bare.progress.bottom + insets.bottom * dpr),
      `safe area (${language}): the title's corner buttons keep inside the insets (settings ${Math.round(settings.right)}, ` +
      `${Math.round(settings.top)}; progress ${Math.round(progress.bottom)} px from the edges)`);
    await picture(t, page, `safe-area-title-${language}`);
    await t.startQuiz(page, 0, 0, 1);
    const back = await gaps(t, page, 'backButton');
    const timer = await gaps(t, page, 'timer_Backdrop');
    t.check(near(back.left, bare.back.left + insets.left * dpr) && near(timer.right, bare.timer.right + insets.right * dpr),
      `safe area (${language}): the back button clears the cutout and the timer the corner (${Math.round(back.left)}, ${Math.round(timer.right)} px)`);
    await picture(t, page, `safe-area-quiz-${language}`);
    if (language === 'English') {
      // Turned the other way round: the cutout is on the right now, and the HUD follows at once.
      await page.evaluate((i) => window.setTestInsets(i), turned);
      await page.waitForFunction((want) => ValenceSafeArea.insets()[0] === want, { timeout: 5000 }, Math.round(turned.left * dpr)).catch(() => {});
      await new Promise((resolve) => setTimeout(resolve, 200));
      await t.ok(page, { cmd: 'frames', n: 1 });
      const moved = await gaps(t, page, 'backButton');
      const timerMoved = await gaps(t, page, 'timer_Backdrop');
      t.check(near(moved.left, bare.back.left + turned.left * dpr) && near(timerMoved.right, bare.timer.right + turned.right * dpr),
        `safe area: new insets move the HUD (back ${Math.round(moved.left)}, timer ${Math.round(timerMoved.right)} px from the edges)`);
      await picture(t, page, 'safe-area-quiz-turned-English');
    }
    await context.close();
  }

  // A 4:3 page has no insets: the corner buttons stand on its real top edge, not below the menus' band.
  const square = await open(t, 'English', { width: 1024, height: 768, deviceScaleFactor: 1 }, null);
  const top = await gaps(t, square.page, 'settingsButton');
  const title = await gaps(t, square.page, 'm1_Title_Image');
  t.check(near(top.top, 35 * 1024 / 1920) && title.top > 150,
    `safe area: on a 4:3 page the settings button stands at the top edge (${Math.round(top.top)} px), the title keeps its place (${Math.round(title.top)} px)`);
  await picture(t, square.page, 'safe-area-title-4x3-English');
  await square.context.close();
}
