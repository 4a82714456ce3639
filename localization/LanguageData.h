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
#include <memory>
#include <string_view>

#include "data/SerializableDictionary.h"

namespace Velkor::Localization {

struct LanguageData {
    Velkor::CsvTools::StringStringDictionary data;

    // Decodes a table from its CSV text. `path` names the asset in every error. Raises
    // engine::FormatException for an empty text, a wrong header, a quote that never closes, a row
    // that is not key,text, an empty key or a cell that is not UTF-8, naming the line.
    static std::shared_ptr<LanguageData> FromCsv(std::string_view text, std::string_view path);
};

}  // namespace Velkor::Localization
