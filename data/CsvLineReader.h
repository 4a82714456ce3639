#pragma once
// CSVReader: a line-based reader that cuts text into lines and cells with regular expressions
// (PCRE2) and hands back each data line as a map from header name to cell, or, in its column
// form (ReadPro), each column as a list of cells.
//
// It does no quote handling: a separator inside quotes still separates. Each cell loses every
// leading and trailing double quote, and "|" in it becomes ",", which is how a comma gets into a
// cell. Splitting keeps empty pieces, as a regular-expression split does.
#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedMap.h"
#include "engine/Assets.h"

namespace Velkor::CsvTools {

// One data line: header name -> cleaned cell, in header order.
using LineMap = OrderedMap<std::string, std::string>;
// The column form: header name -> the cleaned cells of that column, in line order.
using ColumnMap = OrderedMap<std::string, std::vector<std::string>>;

class CSVReader {
  public:
    CSVReader() = delete;

    // Separates lines: CR LF, LF CR, LF or CR, tried in that order at each position.
    static inline const std::string LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    // Separates cells.
    static inline const std::string SPLIT_RE = ",";
    // Stripped from both ends of every cell.
    static inline const std::string TRIM_CHARS = "\"";
    // Replaced by "," in every cell.
    static inline const std::string comma = "|";

    // The data lines of a text (header names as written). A text without a line break has no
    // data lines.
    static std::vector<LineMap> Read(std::string_view data);
    static std::vector<LineMap> Read(const engine::TextAsset& data) { return Read(data.text); }
    // ReadSpecialSplit(content, lowerCaseKey, SPLIT_RE).
    static std::vector<LineMap> Read(std::string_view content, bool lowerCaseKey);
    // Cells separated by the regular expression `keySplit`; header names lower-cased when asked,
    // then trimmed of spaces. An invalid pattern raises an argument error naming it.
    static std::vector<LineMap> ReadSpecialSplit(std::string_view content, bool lowerCaseKey,
                                                 std::string_view keySplit);

    // The column form of a text asset. A line reaching a column whose header name is empty
    // raises the missing-key error, naming the asset's path and the line.
    static ColumnMap ReadPro(const engine::TextAsset& data);
    // Loads the text asset at the asset path `file` and reads its column form; raises when the
    // path has no text asset.
    static ColumnMap ReadPro(std::string_view file);

    // Regex split with the usual semantics: the pieces between matches, empty ones included.
    static std::vector<std::string_view> Split(std::string_view input, std::string_view pattern);
};

}  // namespace Velkor::CsvTools
