// Composite formatting: the input is a format text (up to the first NUL) and a format part for a
// single number; Format never raises and never answers with more than its placeholders can
// ask for.
#include <cstring>
#include <exception>

#include "FuzzSupport.h"
#include "player/FormatArg.h"
#include "player/UtilityGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double number = 0;
    if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
    const std::string_view text = fuzz::Text(data, size);
    const std::size_t cut = text.find('\0');
    const std::string_view format = text.substr(0, cut);
    const std::string_view part = cut == std::string_view::npos ? "" : text.substr(cut + 1);

    std::string out = UtilityGame::Format(format, 42, -3.5, "text", number,
                                          static_cast<float>(number), std::int64_t{-1} << 40);
    // Each placeholder is at least three characters and pads to at most the width cap.
    fuzz::Require(out.size() <= format.size() * (UtilityGame::kMaxFormatWidth + 64) + 64,
                  "Format stays within its width cap");
    try {
        FormatArg(number).ToText(part);
        FormatArg(static_cast<float>(number)).ToText(part);
        FormatArg(static_cast<std::int64_t>(size) - 7).ToText(part);
    } catch (const std::exception&) {
    }
    UtilityGame::ConvertKMT(static_cast<float>(number));
    return 0;
}
