// The culture rules of the web build (engine/Culture.h), from the browser's own Intl, so the page
// carries no copy of ICU or its data. Loaded into the module before it starts (the page and the
// suites under Node alike), and by tests/web/culture.test.mjs, which compares every answer for
// every text of content/Localization with the native build's (ICU).
//
// What this side cannot give exactly, and what it gives instead:
// - Title case. JavaScript has upper and lower case but no title case: the first letter of a word
//   is upper-cased, except for the letters whose title case differs from their upper case, which
//   the table below maps (the Latin digraphs such as "ǆ" -> "ǅ", "ß" -> "Ss", the Latin and
//   Armenian ligatures, the Greek letters with a subscript iota that stand alone). Greek letters
//   with a subscript iota and another accent ("ᾲ", "ᾷ") are upper-cased instead.
// - Simple (one to one) upper case of a single character: taken from the full mapping when that
//   gives one character, from the table above for the subscript-iota letters, else the character
//   is kept (as the simple mapping keeps "ß").
// - "Names a known language": the browser knows a language when it has a display name for it,
//   which may cover more or fewer languages than ICU's table of language codes.
// - Word breaks, case mappings and decimal separators follow the browser's Unicode and CLDR
//   versions, which may be newer or older than the system ICU's. Seen: Arabic ("ar"), whose
//   default digits CLDR changed from Arabic-Indic to Latin, has "." where ICU 72 says "٫".
'use strict';

var HarbourCulture = (function () {
  // Title case where it is not the upper case (UnicodeData and SpecialCasing).
  const kTitle = new Map([
    ['\u01C4', '\u01C5'], ['\u01C5', '\u01C5'], ['\u01C6', '\u01C5'],
    ['\u01C7', '\u01C8'], ['\u01C8', '\u01C8'], ['\u01C9', '\u01C8'],
    ['\u01CA', '\u01CB'], ['\u01CB', '\u01CB'], ['\u01CC', '\u01CB'],
    ['\u01F1', '\u01F2'], ['\u01F2', '\u01F2'], ['\u01F3', '\u01F2'],
    ['\u00DF', 'Ss'], ['\uFB00', 'Ff'], ['\uFB01', 'Fi'], ['\uFB02', 'Fl'], ['\uFB03', 'Ffi'],
    ['\uFB04', 'Ffl'], ['\uFB05', 'St'], ['\uFB06', 'St'], ['\u0587', '\u0535\u0582'],
    ['\uFB13', '\u0544\u0576'], ['\uFB14', '\u0544\u0565'], ['\uFB15', '\u0544\u056B'],
    ['\uFB16', '\u054E\u0576'], ['\uFB17', '\u0544\u056D'],
    ['\u1FB3', '\u1FBC'], ['\u1FBC', '\u1FBC'], ['\u1FC3', '\u1FCC'], ['\u1FCC', '\u1FCC'],
    ['\u1FF3', '\u1FFC'], ['\u1FFC', '\u1FFC'],
  ]);
  // U+1F80..U+1FAF: eight lower-case letters with a subscript iota, then their title case forms.
  for (let block = 0x1F80; block < 0x1FB0; block += 16) {
    for (let i = 0; i < 8; ++i) {
      const title = String.fromCodePoint(block + 8 + i);
      kTitle.set(String.fromCodePoint(block + i), title);
      kTitle.set(title, title);
    }
  }
  // The simple upper case of the subscript-iota letters is their title case form.
  const kSimpleUpper = new Map();
  kTitle.forEach((t, c) => {
    if (c >= '\u1F80' && t.length === 1) kSimpleUpper.set(c, t);
  });

  const segmenters = new Map();
  function wordSegmenter(tag) {
    const key = tag || 'und';
    let s = segmenters.get(key);
    if (!s) {
      s = new Intl.Segmenter(tag ? [tag] : [], {granularity: 'word'});
      segmenters.set(key, s);
    }
    return s;
  }

  // ICU's default: a word's first letter, number, symbol or private-use character.
  const kTitleTarget = /[\p{L}\p{N}\p{S}\p{Co}]/u;

  function locales(tag) {
    return tag ? [tag] : [];
  }

  function upper(text, tag) {
    return tag ? text.toLocaleUpperCase(locales(tag)) : text.toUpperCase();
  }

  function lower(text, tag) {
    return tag ? text.toLocaleLowerCase(locales(tag)) : text.toLowerCase();
  }

  // A title-case letter keeps its accents: the culture's upper-case rules matter for it only
  // where they change the letter itself (the Turkic dotted i, Lithuanian's dot above); Greek
  // upper case drops accents, title case does not ("ένα" -> "Ένα").
  const kTitleCultures = /^(tr|az|lt)(-|$)/i;
  function titleOf(ch, tag) {
    const mapped = kTitle.get(ch);
    if (mapped !== undefined) return mapped;
    return kTitleCultures.test(tag) ? upper(ch, tag) : ch.toUpperCase();
  }

  function title(text, tag) {
    let out = '';
    // (No destructuring in the loop's head: emscripten's JavaScript optimiser mangles it.)
    for (const part of wordSegmenter(tag).segment(text)) {
      const segment = part.segment;
      const chars = Array.from(segment);
      const at = chars.findIndex((c) => kTitleTarget.test(c));
      if (at < 0) {
        out += segment;
        continue;
      }
      chars[at] = titleOf(chars[at], tag);
      out += chars.join('');
    }
    return out;
  }

  function upperFirst(text) {
    const first = String.fromCodePoint(text.codePointAt(0));
    const rest = text.slice(first.length);
    if (first === '\uFFFD') return text;
    const simple = kSimpleUpper.get(first);
    if (simple !== undefined) return simple + rest;
    const full = first.toUpperCase();
    return (Array.from(full).length === 1 ? full : first) + rest;
  }

  const kNames = new Intl.DisplayNames(['en'], {type: 'language', fallback: 'none'});

  // What does not change while the page runs is kept: making an Intl object is slow (a game's
  // start asks for the forty-two cultures of its language table).
  function remembered(f) {
    const kept = new Map();
    return (key) => {
      let v = kept.get(key);
      if (v === undefined) {
        v = f(key);
        kept.set(key, v);
      }
      return v;
    };
  }

  // {name, error}: the tag as the browser spells it, or why it names no culture.
  function canonicalOf(name) {
    let tag;
    try {
      tag = Intl.getCanonicalLocales(name)[0];
    } catch (e) {
      return {name: '', error: 'is not a well-formed language tag'};
    }
    if (!tag) return {name: '', error: 'is not a well-formed language tag'};
    const language = new Intl.Locale(tag).language;
    if (!language || language === 'und') return {name: '', error: 'names no language'};
    let known;
    try {
      known = kNames.of(language);
    } catch (e) {
      known = undefined;
    }
    if (known === undefined) return {name: '', error: 'names no known language'};
    return {name: tag, error: ''};
  }

  function decimalSeparatorOf(tag) {
    try {
      const parts = new Intl.NumberFormat(locales(tag)).formatToParts(1.5);
      const decimal = parts.find((p) => p.type === 'decimal');
      return decimal && decimal.value ? decimal.value : '.';
    } catch (e) {
      return '.';
    }
  }

  function platformTagOf() {
    if (typeof navigator !== 'undefined' && navigator.language) return navigator.language;
    return Intl.DateTimeFormat().resolvedOptions().locale || 'en';
  }

  const canonical = remembered(canonicalOf);
  const decimalSeparator = remembered(decimalSeparatorOf);
  const platformTag = remembered(platformTagOf).bind(null, '');

  return {upper, lower, title, upperFirst, canonical, decimalSeparator, platformTag};
})();

// Under Node, loaded on its own (not inside the module), it is a module of its own.
if (typeof module !== 'undefined' && typeof Module === 'undefined') module.exports = HarbourCulture;
