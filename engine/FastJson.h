#pragma once
// FastJson: the reading side of the documents on the load path (the preferences file and the
// player record), over simdjson's on-demand parser. The caller walks the document in order and
// takes the values it knows; FastJson adds what the parser leaves to its caller:
//
//   - the text is copied once into a buffer with the padding the parser needs, and the parser
//     and buffer are kept for the next document of the same thread;
//   - Skip reads a value of any shape to its end and checks it all (strings, escapes, numbers,
//     literals, nesting up to kMaxDepth), so a document is refused exactly when it is not JSON,
//     whichever members the caller skips;
//   - every failure raises engine::FormatException with what was wrong and where: the line, the
//     column and the byte offset of the token the parser stood at.
//
// Views that the parser hands out (unescaped member names and texts) point into its string
// buffer, which only grows while one document is read: they stay valid until the next Open.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class FastJson {
  public:
    static constexpr int kMaxDepth = 256;
    using Value = simdjson::ondemand::value;
    using Object = simdjson::ondemand::object;
    using Array = simdjson::ondemand::array;

    // Starts reading `text`; the reader must outlive the values it gives out.
    explicit FastJson(std::string_view text);
    FastJson(const FastJson&) = delete;
    FastJson& operator=(const FastJson&) = delete;
    ~FastJson();

    simdjson::ondemand::document& Document() { return document_; }
    // The top level as an object.
    Object RootObject();
    // Only whitespace may follow the top-level value.
    void End();

    // The value as the given kind; a value of another kind, or a bad one, fails with `what`.
    Object AsObject(Value value, std::string_view what);
    Array AsArray(Value value, std::string_view what);
    // Reads an integer within [min, max] into `out`; answers false, leaving `out` alone, for null.
    template <class T>
    bool Integer(Value& value, std::int64_t min, std::int64_t max, T& out) {
        std::int64_t number = 0;
        simdjson::error_code error = value.get_int64().get(number);
        if (!error && number >= min && number <= max) {
            out = static_cast<T>(number);
            return true;
        }
        if (error == simdjson::INCORRECT_TYPE && IsNull(value)) return false;
        NotAnInteger(value, error, min, max);
    }
    bool Bool(Value& value, bool& out) {
        simdjson::error_code error = value.get_bool().get(out);
        if (!error) return true;
        if (error == simdjson::INCORRECT_TYPE && IsNull(value)) return false;
        Fail(error, "expected true or false");
    }
    // The value as an object, or false for null.
    bool ObjectOrNull(Value& value, Object& out) {
        simdjson::error_code error = value.get_object().get(out);
        if (!error) return true;
        if (error == simdjson::INCORRECT_TYPE && IsNull(value)) return false;
        Fail(error, "expected an object");
    }
    bool ArrayOrNull(Value& value, Array& out) {
        simdjson::error_code error = value.get_array().get(out);
        if (!error) return true;
        if (error == simdjson::INCORRECT_TYPE && IsNull(value)) return false;
        Fail(error, "expected an array");
    }
    double AsNumber(Value value);
    bool AsBool(Value value);
    std::string_view AsString(Value value);
    // True (and the null read) when the value is null.
    bool IsNull(Value& value) {
        bool null = false;
        Check(value.is_null().get(null));
        return null;
    }
    // A member's name and value. The name is a view into the text when it holds no escape, else
    // into the parser's string buffer.
    template <class Field>
    std::string_view Key(Field& field) {
        Check(field.error());
        const char* raw = field.value_unsafe().key().raw();
        const char* end = raw;
        while (*end != '"' && *end != '\\') ++end;
        if (*end == '"') return std::string_view(raw, static_cast<std::size_t>(end - raw));
        std::string_view key;
        Check(field.unescaped_key().get(key), "bad member name");
        return key;
    }
    // Reads the value to its end, checking all of it.
    void Skip(Value value) { Skip(value, 1); }

    // Raises when `error` is set, with `what` (or the parser's own words) and the position.
    void Check(simdjson::error_code error, std::string_view what = {}) {
        if (error) Fail(error, what);
    }
    [[noreturn]] void Fail(simdjson::error_code error, std::string_view what);
    [[noreturn]] void Fail(std::string_view what);
    // "line 1, column 17 (offset 16)" for the token the parser stands at.
    std::string Where();

  private:
    void Skip(Value value, int depth);
    [[noreturn]] void OutOfRange(std::int64_t min, std::int64_t max);
    [[noreturn]] void NotAnInteger(Value& value, simdjson::error_code error, std::int64_t min,
                                   std::int64_t max);

    const char* text_;
    std::size_t size_;
    bool open_ = false;
    std::size_t failOffset_ = 0;
    simdjson::ondemand::parser* parser_;
    simdjson::ondemand::document document_;
};

}  // namespace engine
