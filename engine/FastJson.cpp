#include "engine/FastJson.h"

#include <algorithm>
#include <memory>

#include "engine/Errors.h"

namespace engine {

namespace {

using simdjson::error_code;
using simdjson::ondemand::json_type;

// The parser and the padded copy of the text, kept per thread so that a load allocates nothing
// once the first document of its size has been read. A reader opened while another is alive on
// the same thread gets its own.
struct Scratch {
    simdjson::ondemand::parser parser;
    std::string buffer;
    bool busy = false;
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

thread_local std::unique_ptr<Scratch> tNested;

std::string Quote(std::string_view token) {
    constexpr std::size_t kShown = 24;
    std::string shown(token.substr(0, kShown));
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n' || shown.back() == '\r' ||
                              shown.back() == '\t'))
        shown.pop_back();
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "'" + shown + (token.size() > kShown ? "...'" : "'");
}

// Length of the UTF-8 sequence starting at `p` (at most `left` bytes), or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < n) return 0;
    if (p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

// The offset of what the parser refused before reading any value: a byte that is not UTF-8,
// a control character inside a text, a text that never ends, or the end of an empty text.
std::size_t LocateTextFault(std::string_view text, error_code error) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (error == simdjson::UTF8_ERROR) {
        for (std::size_t i = 0; i < size;) {
            std::size_t n = Utf8Length(p + i, size - i);
            if (n == 0) return i;
            i += n;
        }
        return size;
    }
    bool inText = false;
    std::size_t textStart = size;
    for (std::size_t i = 0; i < size; ++i) {
        if (!inText) {
            if (p[i] == '"') {
                inText = true;
                textStart = i;
            }
        } else if (p[i] == '\\') {
            ++i;
        } else if (p[i] == '"') {
            inText = false;
        } else if (p[i] < 0x20 && error == simdjson::UNESCAPED_CHARS) {
            return i;
        }
    }
    if (inText && error == simdjson::UNCLOSED_STRING) return textStart;
    return size;
}

}  // namespace

FastJson::FastJson(std::string_view text) : text_(nullptr), size_(text.size()), parser_(nullptr) {
    Scratch* scratch = &ThreadScratch();
    if (scratch->busy) {
        tNested = std::make_unique<Scratch>();
        scratch = tNested.get();
    }
    scratch->busy = true;
    scratch->buffer.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    scratch->buffer.assign(text.data(), text.size());
    text_ = scratch->buffer.data();
    parser_ = &scratch->parser;
    error_code error = parser_->iterate(text_, size_, scratch->buffer.capacity()).get(document_);
    if (error) {
        // The parser checks the whole text's encoding and strings before it hands out a
        // document, and says only what failed; the place is found here.
        failOffset_ = LocateTextFault(std::string_view(text_, size_), error);
        const std::string message = std::string(simdjson::error_message(error)) + ", " + Where();
        scratch->busy = false;
        if (parser_ != &ThreadScratch().parser) tNested.reset();
        parser_ = nullptr;
        throw FormatException(message);
    }
    open_ = true;
}

FastJson::~FastJson() {
    if (!parser_) return;
    Scratch& scratch = ThreadScratch();
    if (parser_ == &scratch.parser)
        scratch.busy = false;
    else
        tNested.reset();
}

FastJson::Object FastJson::RootObject() {
    Object object;
    Check(document_.get_object().get(object), "expected an object");
    return object;
}

void FastJson::End() {
    // The parser stands past the last token once the top-level value has been read.
    const char* at = nullptr;
    if (!document_.current_location().get(at)) Fail("expected the end of the text");
}

FastJson::Object FastJson::AsObject(Value value, std::string_view what) {
    Object object;
    Check(value.get_object().get(object), what);
    return object;
}

FastJson::Array FastJson::AsArray(Value value, std::string_view what) {
    Array array;
    Check(value.get_array().get(array), what);
    return array;
}

void FastJson::NotAnInteger(Value& value, error_code error, std::int64_t min, std::int64_t max) {
    if (!error) OutOfRange(min, max);
    // The parser says "not an integer" both for 3.5 and for an integer beyond 64 bits.
    json_type type;
    if (error == simdjson::INCORRECT_TYPE && !value.type().get(type) && type == json_type::number) {
        std::string_view token = value.raw_json_token();
        if (token.find_first_of(".eE") == std::string_view::npos) OutOfRange(min, max);
    }
    Fail(error, "expected an integer");
}

void FastJson::OutOfRange(std::int64_t min, std::int64_t max) {
    Fail("out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
}

double FastJson::AsNumber(Value value) {
    double number = 0;
    Check(value.get_double().get(number), "expected a number");
    return number;
}

bool FastJson::AsBool(Value value) {
    bool flag = false;
    Check(value.get_bool().get(flag), "expected true or false");
    return flag;
}

std::string_view FastJson::AsString(Value value) {
    std::string_view text;
    Check(value.get_string().get(text), "expected a text");
    return text;
}

void FastJson::Skip(Value value, int depth) {
    if (depth > kMaxDepth) Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    json_type type;
    Check(value.type().get(type));
    switch (type) {
        case json_type::object: {
            Object object = AsObject(value, "expected an object");
            for (auto field : object) {
                Key(field);
                Skip(field.value(), depth + 1);
            }
            return;
        }
        case json_type::array: {
            Array array = AsArray(value, "expected an array");
            for (auto element : array) {
                Value inner;
                Check(element.get(inner));
                Skip(inner, depth + 1);
            }
            return;
        }
        case json_type::number: {
            // Integers beyond 64 bits are still numbers; only the syntax is checked here.
            double number;
            Check(value.get_double().get(number), "bad number");
            return;
        }
        case json_type::string:
            AsString(value);
            return;
        case json_type::boolean:
            AsBool(value);
            return;
        case json_type::null:
            if (!IsNull(value)) Fail("bad literal");
            return;
    }
}

std::string FastJson::Where() {
    const char* at = nullptr;
    if (!open_)
        at = text_ + std::min(failOffset_, size_);
    else if (document_.current_location().get(at) || at < text_ || at > text_ + size_)
        at = text_ + size_;
    std::size_t offset = static_cast<std::size_t>(at - text_);
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text_[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                        " (offset " + std::to_string(offset) + ")";
    if (offset < size_) {
        where += " at " + Quote(std::string_view(at, size_ - offset));
    } else {
        where += " at the end of the text";
    }
    return where;
}

void FastJson::Fail(error_code error, std::string_view what) {
    std::string message(what.empty() ? simdjson::error_message(error) : what);
    if (!what.empty() && error != simdjson::INCORRECT_TYPE)
        message += std::string(" (") + simdjson::error_message(error) + ")";
    Fail(message);
}

void FastJson::Fail(std::string_view what) {
    throw FormatException(std::string(what) + ", " + Where());
}

}  // namespace engine
