// SPDX-License-Identifier: GPL-3.0-or-later
// Lines in the page break by the Unicode rules, through ICU's line-break iterator: a Japanese text that
// wraps never starts a line with 。 or 、 (nor with a closing bracket, a small kana or ー), at any width,
// and its lines put together give the text back.

// `t` holds the main test's helpers: openPage and check.
export async function checkLineBreaks(t) {
  const { openPage, check } = t;
  const page = await openPage('?driver=1&lang=Japanese');
  const text = 'シャッターを押して、次へ進む。水素とヘリウム、「リチウム」。';
  const neverFirst = new Set([...'。、」）ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ']);
  let wrapped = 0;
  const wrong = [];
  // 40 px text: from three characters a line (シャッ and ム」。 may not break; narrower, the renderer cuts
  // what no line holds) to the whole text on one.
  for (let width = 130; width <= 1300; width += 10) {
    const lines = (await page.evaluate((s, w) => window.valence.wrapLines('Japanese', s, w), text, width))
      .split('\n').slice(0, -1);
    if (lines.length > 1) wrapped++;
    if (lines.join('') !== text) wrong.push(`${width} px: the lines do not give the text back: ${lines.join('|')}`);
    for (const line of lines.slice(1)) {
      if (neverFirst.has([...line][0])) wrong.push(`${width} px: a line starts with ${[...line][0]}: ${lines.join('|')}`);
    }
  }
  for (const w of wrong.slice(0, 3)) console.log('  ' + w);
  check(wrapped > 40 && wrong.length === 0,
    `a wrapped Japanese label never starts a line with 。、」ー or a small kana (${wrapped} widths wrap, ${wrong.length} wrong)`);
  await page.close();
}
