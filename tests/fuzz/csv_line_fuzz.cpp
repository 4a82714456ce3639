// The line-based CSV readers: data lines, lower-cased keys, the column form, the split, and the
// id taken from a file name.
#include <exception>

#include "FuzzSupport.h"
#include "data/CSVHelper.h"
#include "data/CsvLineReader.h"
#include "engine/Assets.h"

using Velkor::CsvTools::CSVHelper;
using Velkor::CsvTools::CSVReader;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

// Each reader has its own try block, so one that raises does not keep the later ones from seeing
// the same input. Any standard exception is a pass.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    try {
        auto lines = CSVReader::Read(text);
        // Shares the block with Read because it needs the lines: when Read raises, grouping is
        // skipped.
        CSVHelper::GetListGroupCSV(lines, "id");
    } catch (const std::exception&) {
    }
    try {
        CSVReader::Read(text, true);
    } catch (const std::exception&) {
    }
    try {
        // Three separator characters at once, where the Split call below gets a single comma.
        CSVReader::ReadSpecialSplit(text, false, ";|\t");
    } catch (const std::exception&) {
    }
    try {
        CSVReader::ReadPro(engine::TextAsset{std::string(text), "Fuzz/lines"});
    } catch (const std::exception&) {
    }
    try {
        CSVReader::Split(text, ",");
    } catch (const std::exception&) {
    }
    try {
        CSVHelper::GetIdFromFileName(text);
    } catch (const std::exception&) {
    }
    return 0;
}
