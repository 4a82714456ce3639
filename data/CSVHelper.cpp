#include "data/CSVHelper.h"

#include <optional>

#include "data/CsvText.h"
#include "engine/Errors.h"
#include "engine/Logger.h"

namespace Velkor::CsvTools {

namespace {
// The value in column `tag` when it holds something other than white space.
const std::string* TagCell(const LineMap& line, const std::string& tag) {
    const std::string* value = line.Get(tag);
    if (!value || value->empty() || CsvText::TrimWhite(*value).empty()) return nullptr;
    return value;
}

// The one grouping pass of both forms: `tagOf(line, index)` gives a tagged line's tag. The
// current tag starts as `none`; while it is `none` it takes the tag of a tagged line, otherwise a
// differing tag starts a new group. The last group is kept when the current tag is not `none`.
template <class Tag, class TagOf>
std::vector<std::vector<LineMap>> Group(const std::vector<LineMap>& csvData, const Tag& none,
                                        TagOf tagOf) {
    std::vector<std::vector<LineMap>> groups;
    std::vector<LineMap> current;
    Tag currentTag = none;
    for (std::size_t i = 0; i < csvData.size(); ++i) {
        if (const std::optional<Tag> tag = tagOf(csvData[i], i)) {
            if (currentTag == none) {
                currentTag = *tag;
            } else if (*tag != currentTag) {
                groups.push_back(std::move(current));
                current.clear();
                currentTag = *tag;
            }
        }
        current.push_back(csvData[i]);
    }
    if (currentTag != none) groups.push_back(std::move(current));
    return groups;
}

}  // namespace

std::vector<std::vector<LineMap>> CSVHelper::GetListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator) {
    auto groups = Group(csvData, std::string_view(),
                        [&](const LineMap& line, std::size_t) -> std::optional<std::string_view> {
                            const std::string* cell = TagCell(line, tagSeparator);
                            if (!cell) return std::nullopt;
                            return CsvText::TrimWhite(*cell);
                        });
    if (!groups.empty()) return groups;
    engine::Logger::Warning("Load Group csv count = 0");
    return {csvData};
}

std::vector<std::vector<LineMap>> CSVHelper::getListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator) {
    constexpr std::int32_t kNone = -1;
    auto groups = Group(
        csvData, kNone, [&](const LineMap& line, std::size_t i) -> std::optional<std::int32_t> {
            const std::string* cell = TagCell(line, tagSeparator);
            if (!cell) return std::nullopt;
            return CsvText::ParseInt32(
                *cell, "tag column '" + tagSeparator + "' of line map " + std::to_string(i + 1));
        });
    if (groups.empty()) throw engine::InvalidOperationException("result must not null");
    return groups;
}

std::int32_t CSVHelper::GetIdFromFileName(std::string_view filename) {
    const std::size_t first = filename.find('_');
    if (first == std::string_view::npos)
        throw engine::IndexOutOfRangeException(
            "Index was outside the bounds of the array: file name '" + std::string(filename) +
            "' has no '_'");
    const std::size_t second = filename.find('_', first + 1);
    const std::string_view piece = filename.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    return CsvText::ParseInt32(piece, "id in file name '" + std::string(filename) + "'");
}

}  // namespace Velkor::CsvTools
