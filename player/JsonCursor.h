#pragma once
// JsonCursor: a strict pull reader over one JSON text, for documents whose shape the caller
// knows (the player record). It reads the whole JSON grammar (so unknown members of any shape
// can be skipped) but builds no tree, which makes it an order of magnitude faster than a tree
// parser on the record; nlohmann/json remains the reference it is tested against.
//
// Every failure raises engine::FormatException with what was expected and where (line and column
// of the offending character). UTF-8 is checked; nesting deeper than 256 levels is refused.
#include <cstdint>
#include <string>
#include <string_view>

class JsonCursor {
  public:
    explicit JsonCursor(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // Objects: BeginObject, then NextMember until it answers false (it reads the "," and "}").
    void BeginObject();
    bool NextMember(std::string_view& key);
    // Arrays: BeginArray, then NextElement until it answers false; read each element after it.
    void BeginArray();
    bool NextElement();

    // Consumes a null and answers true, or leaves any other value in place and answers false.
    bool TryNull();
    bool PeekObject();
    // An integer number (no fraction or exponent) within [min, max].
    std::int64_t ReadInteger(std::int64_t min, std::int64_t max);
    bool ReadBool();
    void SkipValue();
    // Only whitespace may follow.
    void End();

    [[noreturn]] void Fail(std::string_view what) const;
    // The position of the next character, "line 1, column 17".
    std::string Where() const;

  private:
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    void Expect(char c, std::string_view what);
    std::string_view ReadString();
    void SkipString();
    void SkipNumber();
    void SkipLiteral(std::string_view word);
    void SkipValue(int depth);
    void ReadEscape(std::string* out);
    void CheckUtf8();
    std::string Describe() const;  // the next few characters, quoted, or "the end of the text"

    const char* begin_;
    const char* p_;
    const char* end_;
    // Containers whose first member or element has not been read yet.
    bool first_ = false;
    std::string scratch_;  // keys that hold escapes, decoded
};

// ---------------------------------------------------------------- hot paths, inline

inline void JsonCursor::Expect(char c, std::string_view what) {
    SkipSpace();
    if (p_ >= end_ || *p_ != c) Fail(what);
    ++p_;
}

inline void JsonCursor::BeginObject() {
    Expect('{', "expected an object");
    first_ = true;
}

inline bool JsonCursor::NextMember(std::string_view& key) {
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
        ++p_;
        first_ = false;
        return false;
    }
    if (!first_) {
        if (p_ >= end_ || *p_ != ',') Fail("expected ',' or '}' after a member");
        ++p_;
        SkipSpace();
    }
    first_ = false;
    if (p_ >= end_ || *p_ != '"') Fail("expected a member name");
    key = ReadString();
    Expect(':', "expected ':' after a member name");
    SkipSpace();
    return true;
}

inline void JsonCursor::BeginArray() {
    Expect('[', "expected an array");
    first_ = true;
}

inline bool JsonCursor::NextElement() {
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
        ++p_;
        first_ = false;
        return false;
    }
    if (!first_) {
        if (p_ >= end_ || *p_ != ',') Fail("expected ',' or ']' after an element");
        ++p_;
        SkipSpace();
    }
    first_ = false;
    return true;
}

inline bool JsonCursor::TryNull() {
    SkipSpace();
    if (p_ < end_ && *p_ == 'n') {
        SkipLiteral("null");
        return true;
    }
    return false;
}
