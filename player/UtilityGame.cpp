#include "player/UtilityGame.h"

#include <exception>

#include "engine/Errors.h"

// ---------------------------------------------------------------- Format

namespace {

constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;

[[noreturn]] void BadComposite() {
    throw engine::FormatException("Input string was not in a correct format.");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int ReadNumber(std::string_view f, std::size_t& i, int limit) {
    if (i >= f.size() || !IsDigit(f[i])) BadComposite();
    int value = 0;
    while (i < f.size() && IsDigit(f[i])) {
        value = value * 10 + (f[i] - '0');
        if (value >= limit) BadComposite();
        ++i;
    }
    return value;
}

void SkipSpaces(std::string_view f, std::size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

// Width in characters, not bytes, so that padding lines up for any UTF-8 text.
std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string Compose(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            BadComposite();
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        int index = ReadNumber(f, i, kMaxIndex);
        SkipSpaces(f, i);
        int width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            SkipSpaces(f, i);
            if (i < f.size() && f[i] == '-') {
                left = true;
                ++i;
            }
            width = ReadNumber(f, i, kMaxWidth);
            SkipSpaces(f, i);
        }
        std::string spec;
        if (i < f.size() && f[i] == ':') {
            ++i;
            while (true) {
                if (i >= f.size()) BadComposite();
                char s = f[i];
                if (s == '}' && !(i + 1 < f.size() && f[i + 1] == '}')) break;
                if (s == '{' && !(i + 1 < f.size() && f[i + 1] == '{')) BadComposite();
                if (s == '{' || s == '}') ++i;  // a doubled brace stands for one
                spec.push_back(s);
                ++i;
            }
        }
        if (i >= f.size() || f[i] != '}') BadComposite();
        ++i;
        if (index >= static_cast<int>(args.size())) BadComposite();
        std::string text = args[static_cast<std::size_t>(index)].ToText(spec);
        std::size_t length = CodePoints(text);
        std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
        if (!left) out.append(pad, ' ');
        out += text;
        if (left) out.append(pad, ' ');
    }
    return out;
}

}  // namespace

std::string UtilityGame::Format(std::string_view format, std::span<const FormatArg> args) {
    try {
        return Compose(format, args);
    } catch (...) {
        return kFormatError;
    }
}
