// SPDX-License-Identifier: GPL-3.0-or-later
// Small browser services of the platform layer: opening an address and the locale's percent format.
var ValenceBrowser = (function () {
  'use strict';
  return {
    // A new tab, never this one; only web and store addresses.
    openUrl(address) {
      if (!/^(https?|market):\/\//i.test(address)) return false;
      window.open(address, '_blank', 'noopener');
      return true;
    },
    // `locale` is an ICU id ("fr_FR", "zh_Hans_CN"); halves round away from zero, as ICU's half-up does.
    percent(fraction, locale) {
      const options = { style: 'percent', maximumFractionDigits: 0, roundingMode: 'halfExpand' };
      let tag = locale.replace(/_/g, '-') || 'und';
      // Newer locale data write Arabic percentages in Latin digits; the game shows Arabic-Indic digits
      // in Arabic everywhere, as the desktop's ICU does here.
      if (tag === 'ar') tag = 'ar-u-nu-arab';
      try {
        return new Intl.NumberFormat(tag, options).format(fraction);
      } catch (e) {
        return new Intl.NumberFormat('und', options).format(fraction);
      }
    },
  };
})();

// A copy of a string in the module's memory as UTF-8, for a C++ caller to free; 0 when there is no memory
// for it. A lone surrogate becomes U+FFFD, as the browser's own encoder writes it, rather than taking the
// character after it into a made-up code point.
const valenceEncoder = new TextEncoder();
function valenceNewString(s) {
  const bytes = valenceEncoder.encode(s);
  const p = _malloc(bytes.length + 1);
  if (!p) return 0;
  HEAPU8.set(bytes, p);  // the view as it is after _malloc, which may have grown the memory
  HEAPU8[p + bytes.length] = 0;
  return p;
}
