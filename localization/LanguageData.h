#pragma once
// LanguageData: one language's table of one category, key to finished text. The texts are used as
// stored: no escapes, placeholders or plural forms are processed here.
//
// On disk a table is the asset "Localization/<folder>/<category>", a CSV file with the header
// row "key,text" and one row per key:
//
//     key,text
//     play,Play
//     watch_video_to_skip,"Watch a video, then skip"
//
// A text that holds a comma, a quote or a line break is quoted. Rows are decoded by the framework's
// CSV parser into the key and text lists of the table's dictionary, which pairs them up (a key
// that repeats takes its later text, with a warning naming the asset).
//
// One bad row costs that row alone: a row that is not key,text, an empty key, or a cell that is not
// UTF-8 is left out with an error line naming the asset, the line and the key, and the rest of the
// table is read. The key of a refused row takes the English table's text for it (the asset
// "Localization/en/<category>"), so a label shows words rather than its key. Only what makes
// every later row doubtful refuses the whole table: an empty text, a wrong header, a quote that
// never closes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/SerializableDictionary.h"

namespace Velkor::Localization {

struct LanguageData {
    Velkor::CsvTools::StringStringDictionary data;
    // The keys of the rows left out (those whose key could be read), in table order.
    std::vector<std::string> refusedKeys;

    // The language folder all tables fall back to for a refused row.
    static constexpr const char* kFallbackFolder = "en";

    // Decodes a table from its CSV text. `path` names the asset in every message. Raises
    // engine::FormatException, naming the line, for an empty text, a wrong header or a quote that
    // never closes; leaves out a bad row with an error line (see above) and lists its key.
    static std::shared_ptr<LanguageData> FromCsv(std::string_view text, std::string_view path);
    // Gives each refused key that no good row gave a text the text `fallback` has for it.
    void FillRefused(const LanguageData& fallback);
    // The asset a table at `path` falls back to ("Localization/fr/localize" gives
    // "Localization/en/localize"); empty for the fallback table itself and for a path of another
    // shape.
    static std::string FallbackPath(std::string_view path);
};

}  // namespace Velkor::Localization
