// CSVReader over PCRE2. Patterns are compiled once per distinct pattern text per call site (the
// two constants once per process) and matched in UTF mode.
//
// Matching is linear in the text: each text is checked for valid UTF-8 once, and then every match
// runs with PCRE2_NO_UTF_CHECK. (Without that flag PCRE2 checks the rest of the subject again on
// every call, which made a sheet's line split quadratic in its size.) Text that is not valid UTF-8
// still matches byte-wise around the invalid sequences instead of failing: no match crosses an
// invalid sequence, so the valid stretches between them are matched one by one, each as a subject
// of its own that is neither the start nor the end of a line unless it is the text's.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "data/CsvLineReader.h"

#include <pcre2.h>

#include <memory>

#include "data/CsvText.h"
#include "engine/Errors.h"

namespace Velkor::CsvTools {

namespace {

// Owns one compiled expression, which the destructor frees; copying is deleted because two owners
// would free it twice. Nothing changes after construction, and each Split creates its own match
// data, so one Pattern can serve many calls.
class Pattern {
  public:
    explicit Pattern(std::string_view pattern) : text_(pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF, &error, &offset, nullptr);
        // Throwing here leaves nothing to release: compilation gave no code, and the destructor
        // does not run for an object whose constructor threw.
        if (!code_) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            throw engine::ArgumentException("Invalid pattern '" + text_ + "' at offset " +
                                            std::to_string(offset) + ": " +
                                            reinterpret_cast<const char*>(message));
        }
    }
    ~Pattern() { pcre2_code_free(code_); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Cuts the input at every match. The pieces are views into input, not copies, so the text must
    // outlive them. With "," the text "a,,b" gives "a", "" and "b", and an empty text gives one
    // empty piece.
    std::vector<std::string_view> Split(std::string_view input) const {
        std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> match(
            pcre2_match_data_create_from_pattern(code_, nullptr), pcre2_match_data_free);
        std::vector<std::string_view> pieces;
        // End of the last match, as an offset in the whole input. It is carried from one valid
        // stretch to the next, so a piece keeps any invalid bytes lying between two separators.
        std::size_t previous = 0;
        std::size_t from = 0;
        while (from <= input.size()) {
            const std::size_t validEnd = CsvText::ValidUtf8Prefix(input, from);
            SplitValid(input, from, validEnd, match.get(), pieces, previous);
            if (validEnd == input.size()) break;
            from = CsvText::NextUtf8Start(input, validEnd);
        }
        // The text after the last match is a piece too, empty when the input ends in a separator:
        // "a," gives "a" and "".
        pieces.push_back(input.substr(std::min(previous, input.size())));
        return pieces;
    }

  private:
    // Adds the pieces that end at matches inside input[begin, end), valid UTF-8 throughout.
    void SplitValid(std::string_view input, std::size_t begin, std::size_t end,
                    pcre2_match_data* match, std::vector<std::string_view>& pieces,
                    std::size_t& previous) const {
        // PCRE2 sees only the stretch, so the offsets it reports count from begin and need begin
        // added before they index input.
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(input.data() + begin);
        const std::size_t length = end - begin;
        std::uint32_t options = PCRE2_NO_UTF_CHECK;
        if (begin > 0) options |= PCRE2_NOTBOL;
        if (end < input.size()) options |= PCRE2_NOTEOL;
        std::size_t start = 0;
        // Equality is allowed so that a pattern able to match nothing is also tried at the very
        // end of the stretch.
        while (start <= length) {
            const int rc = pcre2_match(code_, subject, length, start, options, match, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) break;
            // Other negative codes are real failures, such as a match limit being reached. They
            // are raised because stopping quietly would return a split that looks complete.
            if (rc < 0) {
                PCRE2_UCHAR message[256];
                pcre2_get_error_message(rc, message, sizeof message);
                throw engine::ArgumentException(
                    "Matching '" + text_ + "' failed: " + reinterpret_cast<const char*>(message));
            }
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match);
            const std::size_t matchFrom = ov[0];
            const std::size_t matchTo = ov[1];
            // The piece may start before this stretch. With begin 4, previous 0 and a match at 2
            // to 3, it is input[0, 6) and previous becomes 7.
            pieces.push_back(input.substr(previous, begin + matchFrom - previous));
            previous = begin + matchTo;
            if (matchTo > matchFrom) {
                start = matchTo;
            } else {
                // An empty match: look again one character further on.
                start = matchTo + 1;
                // Bytes of the form 10xxxxxx continue a character. The start offset must not land
                // on one, since PCRE2_NO_UTF_CHECK turns off the check that would catch it.
                while (start < length &&
                       (static_cast<unsigned char>(input[begin + start]) & 0xC0) == 0x80)
                    ++start;
            }
        }
    }

    std::string text_;
    pcre2_code* code_ = nullptr;
};

const Pattern& LinePattern() {
    // Built on the first call; the language makes concurrent first callers wait until it is ready.
    static const Pattern pattern(CSVReader::LINE_SPLIT_RE);
    return pattern;
}
const Pattern& CellPattern() {
    static const Pattern pattern(CSVReader::SPLIT_RE);
    return pattern;
}

// Quotes go only from the outer ends, so a space before a quote shields it, and inner quotes stay.
// The result is an own string: "x|y" in quotes becomes x,y, and a cell of quotes alone becomes
// empty.
std::string Clean(std::string_view cell) {
    const std::size_t first = cell.find_first_not_of(CSVReader::TRIM_CHARS);
    if (first == std::string_view::npos) return {};
    cell = cell.substr(first, cell.find_last_not_of(CSVReader::TRIM_CHARS) - first + 1);
    std::string out(cell);
    for (char& c : out)
        if (c == CSVReader::comma[0]) c = ',';
    return out;
}

std::string_view TrimSpaces(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Looks at the raw pieces, before Clean: a line of ",," counts as empty, but one holding a pair of
// quotes does not.
bool AllEmpty(const std::vector<std::string_view>& cells) {
    for (auto c : cells)
        if (!c.empty()) return false;
    return true;
}

enum class KeyForm { AsWritten, Trimmed, LowerTrimmed };

// Turns every line after the first into a map keyed by the header names in the requested form.
// Header names do not pass through Clean, so quotes and "|" in them remain part of the key.
std::vector<LineMap> ReadLines(std::string_view content, const Pattern& cells, KeyForm form) {
    const std::vector<std::string_view> lines = LinePattern().Split(content);
    std::vector<LineMap> result;
    if (lines.size() <= 1) return result;
    std::vector<std::string> header;
    for (auto name : cells.Split(lines[0])) {
        switch (form) {
            case KeyForm::AsWritten:
                header.emplace_back(name);
                break;
            case KeyForm::Trimmed:
                header.emplace_back(TrimSpaces(name));
                break;
            case KeyForm::LowerTrimmed:
                // The header stores its own strings, so the trimmed view is copied before the
                // statement ends.
                header.emplace_back(TrimSpaces(CsvText::ToLower(name)));
                break;
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> values = cells.Split(lines[i]);
        if (AllEmpty(values)) continue;
        LineMap entry;
        // Cells are paired by position up to the shorter side. Under the header "a,b,c" the line
        // "1,2" yields no key c, and cells beyond the header are dropped.
        const std::size_t n = std::min(header.size(), values.size());
        for (std::size_t j = 0; j < n; ++j) entry[header[j]] = Clean(values[j]);
        result.push_back(std::move(entry));
    }
    return result;
}

}  // namespace

// Compiles the pattern anew on each call. The temporary Pattern may go at once, as the views refer
// to input.
std::vector<std::string_view> CSVReader::Split(std::string_view input, std::string_view pattern) {
    return Pattern(pattern).Split(input);
}

std::vector<LineMap> CSVReader::Read(std::string_view data) {
    return ReadLines(data, CellPattern(), KeyForm::AsWritten);
}

std::vector<LineMap> CSVReader::Read(std::string_view content, bool lowerCaseKey) {
    return ReadSpecialSplit(content, lowerCaseKey, SPLIT_RE);
}

std::vector<LineMap> CSVReader::ReadSpecialSplit(std::string_view content, bool lowerCaseKey,
                                                 std::string_view keySplit) {
    const KeyForm form = lowerCaseKey ? KeyForm::LowerTrimmed : KeyForm::Trimmed;
    // The usual separator is recognised by its text and reuses the shared pattern; another one is
    // compiled for this call alone.
    if (keySplit == SPLIT_RE) return ReadLines(content, CellPattern(), form);
    const Pattern cells(keySplit);
    return ReadLines(content, cells, form);
}

// Unlike ReadLines, this does not skip empty lines: one splits into a single empty cell, which
// goes to the first column. Columns can therefore differ in length.
ColumnMap CSVReader::ReadPro(const engine::TextAsset& data) {
    const std::vector<std::string_view> lines = LinePattern().Split(data.text);
    ColumnMap result;
    if (lines.size() <= 1) return result;
    std::vector<std::string> header;
    for (auto name : CellPattern().Split(lines[0])) header.emplace_back(name);
    // Every named column is entered up front, so one that no line reaches still appears, with an
    // empty list. A repeated name shares one list: "a,a" over "1,2" gives a the cells 1 and 2.
    for (const auto& name : header)
        if (!name.empty() && !result.ContainsKey(name)) result.Add(name, {});
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> values = CellPattern().Split(lines[i]);
        const std::size_t n = std::min(header.size(), values.size());
        for (std::size_t j = 0; j < n; ++j) {
            // Checked per cell, so an unnamed column raises only once a line is long enough: under
            // "a,,c" the line "1" passes, while "1," does not.
            if (header[j].empty())
                throw engine::KeyNotFoundException(
                    "The given key '' was not present in the dictionary: column " +
                    std::to_string(j) + " has no header name, reached by line " +
                    std::to_string(i + 1) +
                    (data.path.empty() ? std::string() : " of '" + data.path + "'"));
            result.at(header[j]).push_back(Clean(values[j]));
        }
    }
    return result;
}

ColumnMap CSVReader::ReadPro(std::string_view file) {
    const std::shared_ptr<engine::TextAsset> asset = engine::Assets::Load<engine::TextAsset>(file);
    if (!asset)
        throw engine::ArgumentException("ReadPro: no text asset at '" + std::string(file) + "'");
    return ReadPro(*asset);
}

}  // namespace Velkor::CsvTools
