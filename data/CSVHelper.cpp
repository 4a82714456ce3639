#include "data/CSVHelper.h"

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
}  // namespace

std::vector<std::vector<LineMap>> CSVHelper::GetListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator) {
    std::vector<std::vector<LineMap>> groups;
    std::vector<LineMap> current;
    std::string currentTag;
    for (const LineMap& line : csvData) {
        if (const std::string* cell = TagCell(line, tagSeparator)) {
            const std::string_view tag = CsvText::TrimWhite(*cell);
            if (currentTag.empty()) {
                currentTag = tag;
            } else if (tag != currentTag) {
                groups.push_back(std::move(current));
                current.clear();
                currentTag = tag;
            }
        }
        current.push_back(line);
    }
    if (!currentTag.empty()) groups.push_back(std::move(current));
    if (!groups.empty()) return groups;
    engine::Logger::Warning("Load Group csv count = 0");
    return {csvData};
}

std::vector<std::vector<LineMap>> CSVHelper::getListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator) {
    constexpr std::int32_t kNone = -1;
    std::vector<std::vector<LineMap>> groups;
    std::vector<LineMap> current;
    std::int32_t currentTag = kNone;
    for (std::size_t i = 0; i < csvData.size(); ++i) {
        const LineMap& line = csvData[i];
        if (const std::string* cell = TagCell(line, tagSeparator)) {
            const std::int32_t tag = CsvText::ParseInt32(
                *cell, "tag column '" + tagSeparator + "' of line map " + std::to_string(i + 1));
            if (currentTag == kNone) {
                currentTag = tag;
            } else if (tag != currentTag) {
                groups.push_back(std::move(current));
                current.clear();
                currentTag = tag;
            }
        }
        current.push_back(line);
    }
    if (currentTag != kNone) groups.push_back(std::move(current));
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
