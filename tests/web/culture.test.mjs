// The web build's culture rules (app/web/culture.js, on the browser's Intl; here Node's, which is
// the same V8 and ICU family as Chromium's) against the native build's (ICU), answer for answer,
// over every text of every table in content/Localization: upper, lower and title case in the
// table's culture and without one, the first letter's simple upper case, the decimal separator,
// and the spelling of every culture name of the game's language table.
//
// The native answers come from build/culture_answers (the native build makes it; another path in
// HARBOUR_CULTURE_ANSWERS). What the web side cannot give exactly is listed at the top of
// culture.js; of it, only the differences in kKnown below occur here, and every other answer
// must match.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(import.meta.url);
const culture = require(join(root, 'app', 'web', 'culture.js'));

function nativeAnswers() {
  const helper = process.env.HARBOUR_CULTURE_ANSWERS || join(root, 'build', 'culture_answers');
  assert.ok(existsSync(helper),
            `${helper} is missing: build the native tree first (scripts/test.sh builds it)`);
  return JSON.parse(execFileSync(helper, {maxBuffer: 64 << 20, encoding: 'utf8'}));
}

const native = nativeAnswers();

// Differences that come from the two sides' CLDR versions, not from the rules here (see
// culture.js). Each is allowed, not required: a newer ICU on either side may make it go.
const kKnown = new Set([
  'decimal ar',  // CLDR 42 (ICU 72) gives Arabic Arabic-Indic digits by default; later ones Latin
]);

// Compares one answer per text; reports the first differences with what each side said.
function compareAll(what, answer) {
  const differences = [];
  let compared = 0;
  for (const c of native.cultures) {
    for (const t of c.texts) {
      const expected = t[what], got = answer(t.text, c.culture);
      ++compared;
      // Compared as canonically equivalent text: ICU's Greek upper case writes the accent that a
      // lone eta keeps (the word "ή") as a combining mark, the browser's the precomposed letter.
      if (expected.normalize('NFC') !== got.normalize('NFC')) differences.push(`${c.culture} ${t.key} ${JSON.stringify(t.text)}: ` +
                                             `ICU ${JSON.stringify(expected)}, web ${JSON.stringify(got)}`);
    }
  }
  assert.ok(compared > 500, `only ${compared} texts were compared`);
  assert.deepEqual(differences.slice(0, 10), [], `${differences.length} of ${compared} differ`);
}

test('every table of content/Localization was read', () => {
  assert.ok(native.cultures.length >= 40, `${native.cultures.length} tables`);
  for (const folder of ['en', 'fr', 'ja', 'ko', 'zhcn', 'zhtw', 'ru', 'pt', 'id', 'es', 'vi', 'th'])
    assert.ok(native.cultures.some((c) => c.folder === folder), `no table for ${folder}`);
});

test('upper case in the table\'s culture', () => compareAll('upper', (t, tag) => culture.upper(t, tag)));
test('lower case in the table\'s culture', () => compareAll('lower', (t, tag) => culture.lower(t, tag)));
test('title case in the table\'s culture', () => compareAll('title', (t, tag) => culture.title(t, tag)));
test('upper case without a culture', () => compareAll('rootUpper', (t) => culture.upper(t, '')));
test('lower case without a culture', () => compareAll('rootLower', (t) => culture.lower(t, '')));
test('the first letter\'s simple upper case',
     () => compareAll('upperFirst', (t) => (t.length ? culture.upperFirst(t) : t)));

test('decimal separators', () => {
  const differences = native.cultures
      .filter((c) => culture.decimalSeparator(c.culture) !== c.decimal &&
                     !kKnown.has(`decimal ${c.culture}`))
      .map((c) => `${c.culture}: ICU ${c.decimal}, web ${culture.decimalSeparator(c.culture)}`);
  assert.deepEqual(differences, []);
  // The separators the game's twelve languages show are all exact.
  for (const tag of ['en', 'fr', 'ja', 'ko', 'zh-CN', 'zh-TW', 'ru', 'pt', 'id', 'es', 'vi', 'th'])
    assert.equal(culture.decimalSeparator(tag),
                 native.cultures.find((c) => c.culture === tag).decimal, tag);
});

test('culture names: their spelling, and which are no culture', () => {
  const differences = [];
  for (const n of native.names) {
    const web = culture.canonical(n.name);
    if (web.name !== n.canonical || web.error !== n.error)
      differences.push(`${JSON.stringify(n.name)}: ICU ${JSON.stringify([n.canonical, n.error])}, ` +
                       `web ${JSON.stringify([web.name, web.error])}`);
  }
  assert.deepEqual(differences, []);
});
