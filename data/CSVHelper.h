#pragma once
// CSVHelper: groups the line maps of CSVReader into runs that share a tag column, and reads the
// numeric id out of a file name ("level_12" -> 12).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/CsvLineReader.h"

namespace Velkor::CsvTools {

class CSVHelper {
  public:
    CSVHelper() = delete;

    // Runs of lines by the text in column `tagSeparator` (trimmed of white space). Lines before
    // the first tagged line join the first run; untagged lines join the run above them. With no
    // tagged line at all it logs "Load Group csv count = 0" and answers the whole input as one
    // run.
    static std::vector<std::vector<LineMap>> GetListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator);
    // The same by the integer in column `tagSeparator`; raises a format error for a tag that is
    // not an integer and "result must not null" when no line is tagged.
    static std::vector<std::vector<LineMap>> getListGroupCSV(const std::vector<LineMap>& csvData,
                                                             const std::string& tagSeparator);
    // The integer between the first and the second "_" of `filename`.
    static std::int32_t GetIdFromFileName(std::string_view filename);
};

}  // namespace Velkor::CsvTools
