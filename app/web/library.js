// The browser's side of the web build's C++: what app/web/*.cpp call. Each function is one
// crossing from the wasm module into JavaScript; the module keeps what it can (text metrics, the
// texts it has sent) so that a frame crosses few times.
//
// - Culture rules: HarbourCulture (culture.js).
// - Storage: window.localStorage, one key per file, "harbour:<name>", the bytes kept one to a
//   character (a binary string), so any bytes round-trip.
// - The page (canvas, input, sound): HarbourPage (page.js), absent under Node, where the suites
//   use the culture rules and the storage only.
mergeInto(LibraryManager.library, {
  $harbourText__deps: ['malloc'],
  $harbourText: {
    decoder: null,
    // The UTF-8 bytes at [ptr, ptr + length) as a string; bytes that are not UTF-8 become U+FFFD.
    read: function (ptr, length) {
      if (!harbourText.decoder) harbourText.decoder = new TextDecoder('utf-8');
      return harbourText.decoder.decode(HEAPU8.subarray(ptr, ptr + length));
    },
    // A string as NUL-ended UTF-8 in memory the caller frees.
    copy: function (s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },
  },

  // ---- culture rules: 0 upper, 1 lower, 2 title, 3 upper first, 4 decimal separator,
  //      5 the platform's culture, 6 the canonical tag ("+" tag, or "-" why not)
  harbour_culture__deps: ['$harbourText'],
  harbour_culture: function (op, textPtr, textLength, tagPtr, tagLength) {
    var text = harbourText.read(textPtr, textLength);
    var tag = harbourText.read(tagPtr, tagLength);
    var c = HarbourCulture;
    var out;
    switch (op) {
      case 0: out = c.upper(text, tag); break;
      case 1: out = c.lower(text, tag); break;
      case 2: out = c.title(text, tag); break;
      case 3: out = text.length ? c.upperFirst(text) : text; break;
      case 4: out = c.decimalSeparator(tag); break;
      case 5: out = c.platformTag(); break;
      default: {
        var r = c.canonical(text);
        out = r.error ? '-' + r.error : '+' + r.name;
      }
    }
    return harbourText.copy(out);
  },

  // ---- storage: 0 done, 1 full (the quota), 2 no storage (refused by the browser)
  $harbourStorage: {
    store: function () {
      try {
        return globalThis.localStorage || null;
      } catch (e) {
        return null;  // a browser that refuses storage to the page throws on the property
      }
    },
    key: function (name) { return 'harbour:' + name; },
  },
  harbour_storage_write__deps: ['$harbourStorage', '$harbourText'],
  harbour_storage_write: function (namePtr, nameLength, dataPtr, dataLength) {
    var store = harbourStorage.store();
    if (!store) return 2;
    var bytes = HEAPU8.subarray(dataPtr, dataPtr + dataLength);
    var parts = [];
    for (var i = 0; i < bytes.length; i += 8192)
      parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
    try {
      store.setItem(harbourStorage.key(harbourText.read(namePtr, nameLength)), parts.join(''));
      return 0;
    } catch (e) {
      return e && e.name === 'QuotaExceededError' ? 1 : 2;
    }
  },
  // The file's bytes in memory the caller frees, their count in *length; null with *length -1
  // for a missing file, -2 when there is no storage, -3 when the key holds what no write of ours
  // left (a character past one byte).
  harbour_storage_read__deps: ['$harbourStorage', '$harbourText', 'malloc'],
  harbour_storage_read: function (namePtr, nameLength, lengthPtr) {
    var store = harbourStorage.store();
    if (!store) { HEAP32[lengthPtr >> 2] = -2; return 0; }
    var text;
    try {
      text = store.getItem(harbourStorage.key(harbourText.read(namePtr, nameLength)));
    } catch (e) {
      HEAP32[lengthPtr >> 2] = -2;
      return 0;
    }
    if (text === null) { HEAP32[lengthPtr >> 2] = -1; return 0; }
    var p = _malloc(text.length + 1);
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (c > 255) { _free(p); HEAP32[lengthPtr >> 2] = -3; return 0; }
      HEAPU8[p + i] = c;
    }
    HEAP32[lengthPtr >> 2] = text.length;
    return p;
  },
  harbour_storage_remove__deps: ['$harbourStorage', '$harbourText'],
  harbour_storage_remove: function (namePtr, nameLength) {
    var store = harbourStorage.store();
    if (!store) return 2;
    try {
      store.removeItem(harbourStorage.key(harbourText.read(namePtr, nameLength)));
      return 0;
    } catch (e) {
      return 2;
    }
  },

  // ---- clocks: the calendar clock as [UTC milliseconds, the zone's offset in seconds]
  harbour_wall_clock: function (out) {
    var now = Date.now();
    HEAPF64[out >> 3] = now;
    HEAPF64[(out >> 3) + 1] = -new Date(now).getTimezoneOffset() * 60;
  },

  // ---- the page
  // [width, height, pixel ratio, safe insets left, top, right, bottom] in pixels.
  harbour_screen: function (out) {
    var s = typeof HarbourPage !== 'undefined' ? HarbourPage.screen()
                                                : [390, 844, 1, 0, 0, 0, 0];
    for (var i = 0; i < 7; ++i) HEAPF32[(out >> 2) + i] = s[i];
  },
  harbour_language__deps: ['$harbourText'],
  harbour_language: function () {
    var l = typeof navigator !== 'undefined' ? (navigator.languages && navigator.languages[0]) ||
                                                   navigator.language
                                             : '';
    return harbourText.copy(l || '');
  },
  // [advance, line height, ascent, unknown glyphs] of one run, in pixels.
  harbour_measure_text__deps: ['$harbourText'],
  harbour_measure_text: function (textPtr, textLength, fontSize, bold, out) {
    var m = typeof HarbourPage !== 'undefined'
                ? HarbourPage.measure(harbourText.read(textPtr, textLength), fontSize, !!bold)
                : [0, 0, 0, 0];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = m[i];
  },
  harbour_present: function (ptr, bytes) {
    if (typeof HarbourPage !== 'undefined') HarbourPage.present(HEAPU8.buffer, ptr, bytes);
  },
  harbour_audio: function (ptr, count) {
    if (typeof HarbourPage !== 'undefined')
      HarbourPage.audio(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count));
  },
  harbour_audio_rate: function () {
    return typeof HarbourPage !== 'undefined' ? HarbourPage.sampleRate() : 48000;
  },
  // A frame is done: its number, the active scene ("" once the game has quit) and the
  // milliseconds its work took (the engine's step, the packing and the drawing).
  harbour_frame_done: function (frame, sceneNamePtr, workMs) {
    if (typeof HarbourPage !== 'undefined')
      HarbourPage.frameDone(frame, UTF8ToString(sceneNamePtr), workMs);
  },
  // The level the page's address asks for (?level=N, as --level does elsewhere), else 0.
  harbour_query_level: function () {
    if (typeof location === 'undefined') return 0;
    var m = /[?&]level=(\d+)/.exec(location.search);
    return m ? parseInt(m[1], 10) : 0;
  },
});
