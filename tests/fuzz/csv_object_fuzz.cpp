// The CSV object reader: any text, as rows and as the game's two record types, by row and in
// the vertical id-value form.
#include <exception>

#include "FuzzSupport.h"
#include "data/CsvObjectReader.h"
#include "data/LevelData.h"
#include "sound/SoundData.h"

using Velkor::CsvTools::CsvReader;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char separator = size > 0 && data[0] == ';' ? ';' : ',';
    const std::string_view text = fuzz::Text(data, size);
    try {
        CsvReader::ParseCsv(text, separator);
    } catch (const std::exception&) {
    }
    try {
        CsvReader::Deserialize<LevelElement>(text, separator);
    } catch (const std::exception&) {
    }
    try {
        CsvReader::Deserialize<SoundElement>(text, separator);
    } catch (const std::exception&) {
    }
    try {
        CsvReader::DeserializeIdValue<SoundElement>(text, 0, 1);
    } catch (const std::exception&) {
    }
    return 0;
}
