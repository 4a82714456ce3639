// The item text form, alone and as a "~"-separated list.
#include <exception>

#include "FuzzSupport.h"
#include "player/Item.h"
#include "player/UtilityGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    try {
        // Construction is the parse, so building the object is the whole check.
        Item item(text);
        (void)item;
    } catch (const std::exception&) {
    }
    // A separate block, so text refused as a single item is still tried as a list.
    try {
        UtilityGame::GetItemsFromString(text);
    } catch (const std::exception&) {
    }
    return 0;
}
