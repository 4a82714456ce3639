// The localisation tables: any text as a language's table.
#include <exception>

#include "FuzzSupport.h"
#include "localization/LanguageData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // The path is fixed and only the table text varies. A standard exception counts as a
        // refusal, while a crash or sanitizer report still fails.
        auto table = Velkor::Localization::LanguageData::FromCsv(fuzz::Text(data, size),
                                                                 "Localization/en/localize");
        (void)table;
    } catch (const std::exception&) {
    }
    return 0;
}
