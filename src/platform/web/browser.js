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

// A copy of a string in the module's memory, for a C++ caller to free.
function valenceNewString(s) {
  const size = lengthBytesUTF8(s) + 1;
  const p = _malloc(size);
  stringToUTF8(s, p, size);
  return p;
}
