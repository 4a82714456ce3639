// The culture rules of the web build (engine/Culture.h), answered by the browser's Intl through
// HarbourCulture (app/web/culture.js); see there for what they cannot give exactly.
#include <cstdlib>
#include <string>

#include "engine/Culture.h"

// Lengths are passed because the views need not end in a zero. The answer does end in one, and the
// caller frees it.
extern "C" char* harbour_culture(int op, const char* text, int textLength, const char* tag,
                                 int tagLength);

namespace engine::culture {

namespace {

enum Op { Upper = 0, Lower, Title, First, Separator, Platform, CanonicalTag };

// A null answer becomes an empty string, and freeing null does nothing. The text is copied before
// its buffer is freed.
std::string Ask(Op op, std::string_view text, std::string_view tag = {}) {
    char* answer = harbour_culture(op, text.data(), static_cast<int>(text.size()), tag.data(),
                                   static_cast<int>(tag.size()));
    std::string out = answer ? answer : "";
    std::free(answer);
    return out;
}

}  // namespace

// The answer's first character is a mark: "+en-GB" yields the tag "en-GB" and no error. With
// another mark, the rest is the error message.
Tag Canonical(std::string_view name) {
    const std::string answer = Ask(CanonicalTag, name);
    if (!answer.empty() && answer[0] == '+') return {answer.substr(1), ""};
    return {"", answer.empty() ? "is not a well-formed language tag" : answer.substr(1)};
}

std::string ToUpper(std::string_view text, std::string_view tag) {
    return Ask(Upper, text, tag);
}

std::string ToLower(std::string_view text, std::string_view tag) {
    return Ask(Lower, text, tag);
}

std::string ToTitle(std::string_view text, std::string_view tag) {
    return Ask(Title, text, tag);
}

std::string UpperFirst(std::string_view text) {
    return Ask(First, text);
}

std::string DecimalSeparator(std::string_view tag) {
    return Ask(Separator, {}, tag);
}

std::string PlatformTag() {
    return Ask(Platform, {});
}

}  // namespace engine::culture
