// SPDX-License-Identifier: GPL-3.0-or-later
// The plain page waits for the first screen's faces alone; the others load after its first frame, and the
// game takes no press until they have, so that no screen (the language tiles show every script) is laid
// out without its face. The other faces' answers are held back here to see a press wait for them.
const others = /noto-sans-(arabic|cjk-jp|cjk-kr|cjk-sc|cjk-tc)\.woff2$/;

export async function fontOrderCheck({ browser, origin, check }) {
  for (const [language, own] of [['English', ['Noto Sans']], ['Japanese', ['Noto Sans', 'Noto Sans CJK JP']]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    const held = [];
    let holding = true;
    page.on('request', (r) => {
      const name = r.url().replace(/.*\//, '');
      if (holding && others.test(name) && !own.some((f) => name === f.toLowerCase().replace(/ /g, '-') + '.woff2')) held.push(r);
      else r.continue();
    });
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(`${origin}/index.html?seed=5&lang=${language}`);
    await page.waitForFunction(() => window.valence && window.valence.timing.firstFrameAt !== null, { timeout: 60000 });
    const faces = () => page.evaluate(() => Object.fromEntries(ValenceFonts.faces().map((f) => [f.family.replace(/"/g, ''), f.status])));
    const first = await faces();
    check(Object.entries(first).every(([family, status]) => (status === 'loaded') === own.includes(family)),
      `fonts (${language}): the first frame waited for its own faces alone (${JSON.stringify(first)})`);
    // The globe, pressed through the screen in words, while the other faces are still on their way.
    const label = await page.evaluate((l) => ({ English: 'Language', Japanese: '言語' })[l], language);
    const buttonShown = () => page.waitForFunction((l) => [...document.querySelectorAll('#screen-words button')]
      .some((b) => b.textContent === l), { timeout: 30000 }, label);
    await buttonShown();
    await new Promise((r) => setTimeout(r, 2500));  // the title's entrance, when presses are refused anyway
    const heading = () => page.evaluate(() => document.querySelector('#screen-words h1').textContent);
    const title = await heading();
    await page.evaluate((l) => [...document.querySelectorAll('#screen-words button')].find((b) => b.textContent === l).click(), label);
    await new Promise((r) => setTimeout(r, 1500));
    const waiting = await heading();
    holding = false;
    for (const r of held.splice(0)) r.continue();
    const languages = await page.waitForFunction((t) => document.querySelector('#screen-words h1').textContent !== t,
      { timeout: 30000 }, title).then(() => heading(), () => title);
    const all = await faces();
    check(waiting === title && languages !== title && Object.values(all).every((s) => s === 'loaded'),
      `fonts (${language}): a press waits for every face ("${waiting}" while held), then the language menu shows ` +
      `("${languages}") with every face loaded`);
    await context.close();
  }
}
