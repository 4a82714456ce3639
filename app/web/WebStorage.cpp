/*
 * Implements named storage on three page functions, turning their integer answers into engine
 * results with readable reasons. Write, Read and Remove first pass the name through Plain, so a
 * rejected name never reaches the page. Write and Remove get an Answer code, whereas Read learns
 * its outcome from the length, where negative values mean no data.
 */
#include "app/web/WebStorage.h"

#include <cstdlib>

extern "C" {
int harbour_storage_write(const char* name, int nameLength, const char* data, int length);
char* harbour_storage_read(const char* name, int nameLength, int* length);
int harbour_storage_remove(const char* name, int nameLength);
}

namespace harbour {

namespace {

// These numbers are an agreement with the page's functions, so they cannot be renumbered here
// alone.
enum Answer { Done = 0, Full = 1, Refused = 2 };

std::string Refusal(std::string_view name) {
    return "the browser keeps no storage for this page (" + std::string(name) + " not kept)";
}

// Fills why only when it returns false.
bool Plain(std::string_view name, std::string& why) {
    if (engine::Storage::IsPlainName(name)) return true;
    why = "'" + std::string(name) + "' is not a plain file name (no folders, no . or ..)";
    return false;
}

}  // namespace

std::string WebStorage::Where(std::string_view name) const {
    // Wording for messages only; the page functions receive the bare name without this prefix.
    return "the browser's local storage, key harbour:" + std::string(name);
}

engine::StorageResult WebStorage::Write(std::string_view name, std::string_view bytes) {
    std::string why;
    if (!Plain(name, why)) return engine::StorageResult::Failure(why);
    // Lengths travel with both pointers because a string_view need not end in a zero, and the
    // bytes may contain zeros.
    switch (harbour_storage_write(name.data(), static_cast<int>(name.size()), bytes.data(),
                                  static_cast<int>(bytes.size()))) {
        case Done:
            return engine::StorageResult::Success();
        case Full:
            return engine::StorageResult::Failure("the browser's storage for this page is full; " +
                                                  std::string(name) + " keeps what it held");
        // Takes Refused and also any number outside Answer, so an unknown reply counts as a
        // failure.
        default:
            return engine::StorageResult::Failure(Refusal(name));
    }
}

engine::StorageRead WebStorage::Read(std::string_view name) {
    engine::StorageRead r;
    std::string why;
    if (!Plain(name, why)) {
        r.state = engine::StorageRead::State::Failed;
        r.error = why;
        return r;
    }
    int length = 0;
    char* bytes = harbour_storage_read(name.data(), static_cast<int>(name.size()), &length);
    // Zero counts as found: an empty file gives Found with empty data, while -1 gives Missing.
    if (length >= 0) {
        r.state = engine::StorageRead::State::Found;
        r.data.assign(bytes, static_cast<std::size_t>(length));
    } else if (length == -1) {
        r.state = engine::StorageRead::State::Missing;
    } else {
        r.state = engine::StorageRead::State::Failed;
        r.error = length == -2 ? Refusal(name)
                               : "the browser's storage holds something under " + Where(name) +
                                     " that is not a file of the game";
    }
    // Reached on all three outcomes, after assign has copied the bytes into r.data; free does
    // nothing for a null pointer.
    std::free(bytes);
    return r;
}

engine::StorageResult WebStorage::Remove(std::string_view name) {
    std::string why;
    if (!Plain(name, why)) return engine::StorageResult::Failure(why);
    if (harbour_storage_remove(name.data(), static_cast<int>(name.size())) != Done)
        return engine::StorageResult::Failure(Refusal(name));
    return engine::StorageResult::Success();
}

}  // namespace harbour
