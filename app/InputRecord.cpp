/*
 * Keeps the input of a run as lines of text and turns that text back into a record that can be
 * replayed. InputRecorder gathers frame times and events while the game runs; InputRecord writes
 * them out, reads them back with strict checks, and answers what time and real clock advance a
 * given frame had. Time entries are sparse, each holding until the next, so lookups rely on
 * entries in ascending frame order, which Parse enforces. Write and Parse must change together, as
 * must the word order of each line.
 */
#include "app/InputRecord.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "engine/NumberText.h"

namespace harbour {

namespace {

using Type = engine::PlatformEvent::Type;

// Pairs an event type with its word in the file. The one table serves both writing and parsing, so
// a type added here is known to both.
struct Kind {
    Type type;
    const char* name;
};
constexpr Kind kKinds[] = {
    {Type::PointerDown, "down"}, {Type::PointerMove, "move"},
    {Type::PointerUp, "up"},     {Type::PointerCancel, "cancel"},
    {Type::Pause, "pause"},      {Type::Resume, "resume"},
    {Type::Quit, "quit"},        {Type::Resize, "resize"},
};

const char* KindName(Type type) {
    for (const Kind& k : kKinds)
        if (k.type == type) return k.name;
    // A type missing from the table is written as "?", which Parse refuses as an unknown event.
    return "?";
}

// Shortest text that reads back to the same float or double.
template <class F>
std::string Num(F value) {
    char text[64];
    auto end = engine::ToChars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Splits a line into words at spaces.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's text, which must outlive them. Runs of spaces count as
    // one: "event  5 pause" gives three words, and a blank line gives none.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        // Spaces at the end of a line leave j equal to i, and no empty word is added.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// One line's words with its source and line number, so that each failure can say where it
// happened. The key is word 0 and the values start at 1; Word and Get do not check the index, so
// Expect or Count comes first.
class LineReader {
  public:
    LineReader(const std::string& source, int line, std::vector<std::string_view> words)
        : source_(source), line_(line), words_(std::move(words)) {}

    [[noreturn]] void Fail(const std::string& why) const {
        throw RecordError(source_ + ":" + std::to_string(line_) + ": " + why);
    }
    std::size_t Count() const { return words_.size(); }
    // Limits count the key as well, while the message counts values only: Expect(3, 4) on "time 5"
    // reports that 'time' takes 2 to 3 values, not 1. Needs at least one word.
    void Expect(std::size_t min, std::size_t max) const {
        if (words_.size() < min || words_.size() > max)
            Fail("'" + std::string(words_[0]) + "' takes " + std::to_string(min - 1) +
                 (max > min ? " to " + std::to_string(max - 1) : std::string()) + " values, not " +
                 std::to_string(words_.size() - 1));
    }
    std::string_view Word(std::size_t i) const { return words_[i]; }
    template <class T>
    T Get(std::size_t i, const char* what) const {
        T value{};
        std::string_view w = words_[i];
        std::from_chars_result r;
        if constexpr (std::is_floating_point_v<T>)
            r = engine::FromChars(w.data(), w.data() + w.size(), value);
        else
            r = std::from_chars(w.data(), w.data() + w.size(), value);
        auto [ptr, ec] = r;
        // The whole word must be used up, so "12x" fails although 12 was read, and a number too
        // large for T fails through the error code.
        if (ec != std::errc() || ptr != w.data() + w.size())
            Fail(std::string(what) + " is not a number: '" + std::string(w) + "'");
        return value;
    }
    // Reads a frame number and holds it to 1 through kMaxFrames; frames are counted from 1, so 0
    // is refused.
    int Frame(std::size_t i) const {
        int f = Get<int>(i, "the frame");
        if (f < 1) Fail("frame " + std::to_string(f) + " is before the first frame (1)");
        if (f > InputRecord::kMaxFrames)
            Fail("frame " + std::to_string(f) + " is beyond the last a run steps (" +
                 std::to_string(InputRecord::kMaxFrames) + ")");
        return f;
    }

  private:
    // A reference, so the source name must outlive the reader; Parse keeps both within one call.
    const std::string& source_;
    int line_;
    std::vector<std::string_view> words_;
};

}  // namespace

// Optional parts leave out their line altogether, and Parse then leaves them unset. The frame
// count follows the times and events, which lets Parse notice a text that was cut short.
std::string InputRecord::Write() const {
    std::ostringstream o;
    o << "harbour input record " << kVersion << "\n";
    o << "seed " << seed << "\n";
    o << "screen " << Num(screen.x) << " " << Num(screen.y) << " " << Num(density) << "\n";
    o << "language " << language << "\n";
    o << "clock " << clock.utcMicroseconds << " " << clock.utcOffsetSeconds << "\n";
    if (level) o << "level " << *level << "\n";
    // JSON quoting escapes line breaks, so saved data of many lines still takes a single line
    // here.
    if (data) o << "data " << nlohmann::json(*data).dump() << "\n";
    for (const RecordedTime& t : times) {
        o << "time " << t.frame << " " << Num(t.frameTime);
        if (t.realAdvance) o << " " << Num(*t.realAdvance);
        o << "\n";
    }
    for (const RecordedEvent& e : events) {
        const engine::PlatformEvent& ev = e.event;
        o << "event " << e.frame << " " << KindName(ev.type);
        // A cancel is tested ahead of the general pointer case so that it is written with its id
        // alone. A press becomes "event 7 down 0 100 250.5": frame, kind, pointer, x, y. Pause,
        // resume and quit end after the kind.
        if (ev.type == Type::Resize)
            o << " " << Num(ev.pixels.x) << " " << Num(ev.pixels.y) << " " << Num(ev.density);
        else if (ev.type == Type::PointerCancel)
            o << " " << ev.pointerId;
        else if (ev.IsPointer())
            o << " " << ev.pointerId << " " << Num(ev.position.x) << " " << Num(ev.position.y);
        o << "\n";
    }
    o << "frames " << frames << "\n";
    if (endState) {
        char hex[24];
        // Padded to 16 digits, so 255 is written as 00000000000000ff.
        std::snprintf(hex, sizeof hex, "%016" PRIx64, *endState);
        o << "end " << hex << "\n";
    }
    return o.str();
}

// Reads the first line for the format, then takes each line by its key, and throws RecordError at
// the first problem. Apart from the first line, keys may come in any order; only time and event
// lines have an order among themselves.
InputRecord InputRecord::Parse(std::string_view text, const std::string& source) {
    InputRecord r;
    // Only entries from the text may count, since a leftover one at frame 1 would stand beside a
    // parsed one; a default is put in at the end if the text had none.
    r.times.clear();
    int lineNo = 0;
    bool sawFrames = false;
    std::size_t pos = 0;
    // Hands out the next line without its "\n" or "\r\n" and counts it for messages. A last line
    // without a line break still counts: "a\r\nb" gives "a", then "b", then false.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || !line.starts_with("harbour input record "))
        throw RecordError(source +
                          ":1: not a harbour input record (the first line must be "
                          "'harbour input record " +
                          std::to_string(kVersion) + "')");
    {
        LineReader first(source, 1, Words(line));
        first.Expect(4, 4);
        int version = first.Get<int>(3, "the version");
        // Checked before other lines are read, so a record in another format fails on its version
        // and not on some later line.
        if (version != kVersion)
            first.Fail("a record of format version " + std::to_string(version) +
                       "; this harbour reads version " + std::to_string(kVersion));
    }
    // One below the lowest valid frame, so the first time entry passes whatever its frame.
    int lastTimeFrame = 0;
    while (nextLine(line)) {
        auto words = Words(line);
        // Blank lines and lines starting with "#" are skipped, but nextLine has counted them, so
        // reported line numbers still match the file.
        if (words.empty() || words[0].starts_with("#")) continue;
        LineReader in(source, lineNo, words);
        std::string_view key = words[0];
        if (key == "seed") {
            in.Expect(2, 2);
            r.seed = in.Get<std::uint32_t>(1, "the seed");
        } else if (key == "screen") {
            in.Expect(4, 4);
            r.screen = {in.Get<float>(1, "the width"), in.Get<float>(2, "the height")};
            r.density = in.Get<float>(3, "the density");
            // Written as a negated "in range" test so that NaN, for which each comparison is
            // false, is refused too.
            if (!(r.screen.x >= 1 && r.screen.y >= 1 && r.screen.x <= 32767 &&
                  r.screen.y <= 32767 && r.density > 0))
                in.Fail("screen " + std::string(words[1]) + "x" + std::string(words[2]) +
                        " is not a screen size");
        } else if (key == "language") {
            in.Expect(2, 2);
            r.language = std::string(words[1]);
        } else if (key == "clock") {
            in.Expect(3, 3);
            r.clock.utcMicroseconds = in.Get<std::int64_t>(1, "the clock");
            r.clock.utcOffsetSeconds = in.Get<std::int32_t>(2, "the zone offset");
            if (!r.clock.InRange())
                in.Fail("clock " + std::string(words[1]) + " " + std::string(words[2]) +
                        " is not a reading within years 1 to 9999 (" +
                        std::to_string(engine::WallClock::kMinUtcMicroseconds) + " to " +
                        std::to_string(engine::WallClock::kMaxUtcMicroseconds) +
                        " us) in a zone up to a day from UTC (" +
                        std::to_string(engine::WallClock::kMaxOffsetSeconds) + " s)");
        } else if (key == "level") {
            in.Expect(2, 2);
            r.level = in.Get<int>(1, "the level");
        } else if (key == "data") {
            // Taken from the raw line and not from the words, because splitting would lose runs of
            // spaces inside the string. The key is the first word, so the first "data" found is
            // the key itself.
            std::string_view rest = line.substr(line.find("data") + 4);
            try {
                auto j = nlohmann::json::parse(rest);
                if (!j.is_string()) in.Fail("data must be one JSON string");
                r.data = j.get<std::string>();
            } catch (const nlohmann::json::exception& e) {
                in.Fail(std::string("data is not a JSON string: ") + e.what());
            }
        } else if (key == "time") {
            in.Expect(3, 4);
            RecordedTime t;
            t.frame = in.Frame(1);
            // Frames must strictly rise, so a repeated frame is refused as well; TimeAt stops at
            // the first later entry and would miss any that came out of order.
            if (t.frame <= lastTimeFrame)
                in.Fail("time entries must go forward: frame " + std::to_string(t.frame) +
                        " after " + std::to_string(lastTimeFrame));
            lastTimeFrame = t.frame;
            t.frameTime = in.Get<float>(2, "the frame time");
            if (!(t.frameTime >= 0 && t.frameTime <= 10))
                in.Fail("frame time " + std::string(words[2]) + " is out of range (0 to 10 s)");
            if (in.Count() == 4) {
                t.realAdvance = in.Get<double>(3, "the real clock's advance");
                if (!(*t.realAdvance >= 0 && *t.realAdvance <= InputRecord::kMaxRealAdvance))
                    in.Fail("the real clock's advance " + std::string(words[3]) +
                            " is out of range (0 to " +
                            std::to_string(static_cast<int>(InputRecord::kMaxRealAdvance)) + " s)");
            }
            r.times.push_back(t);
        } else if (key == "event") {
            // The number of values depends on the kind, so only the frame and kind are required
            // here, and each branch below checks its own exact count.
            if (in.Count() < 3) in.Fail("an event needs a frame and a kind");
            RecordedEvent e;
            e.frame = in.Frame(1);
            std::string_view kind = words[2];
            const Kind* found = nullptr;
            for (const Kind& k : kKinds)
                if (kind == k.name) found = &k;
            if (!found) in.Fail("unknown event '" + std::string(kind) + "'");
            e.event = engine::PlatformEvent::Of(found->type);
            if (found->type == Type::Resize) {
                in.Expect(6, 6);
                e.event = engine::PlatformEvent::Resized(
                    {in.Get<float>(3, "the width"), in.Get<float>(4, "the height")},
                    in.Get<float>(5, "the density"));
            } else if (found->type == Type::PointerCancel) {
                in.Expect(4, 4);
                e.event.pointerId = in.Get<int>(3, "the pointer");
            } else if (e.event.IsPointer()) {
                // The file puts the pointer id before x and y, while Pointer takes the position
                // first, hence indexes 4 and 5 ahead of 3.
                in.Expect(6, 6);
                e.event = engine::PlatformEvent::Pointer(
                    found->type, {in.Get<float>(4, "x"), in.Get<float>(5, "y")},
                    in.Get<int>(3, "the pointer"));
            } else {
                in.Expect(3, 3);
            }
            // Equal frames are allowed and keep their order, as a press and release may share a
            // frame: 5, 5, 7 passes, while 7 then 5 fails.
            if (!r.events.empty() && e.frame < r.events.back().frame)
                in.Fail("events must be in frame order: frame " + std::to_string(e.frame) +
                        " after " + std::to_string(r.events.back().frame));
            r.events.push_back(e);
        } else if (key == "frames") {
            in.Expect(2, 2);
            r.frames = in.Get<int>(1, "the frame count");
            if (r.frames < 0 || r.frames > InputRecord::kMaxFrames)
                in.Fail("frame count " + std::string(words[1]) + " is out of range (0 to " +
                        std::to_string(InputRecord::kMaxFrames) + ", as for --frames)");
            sawFrames = true;
        } else if (key == "end") {
            in.Expect(2, 2);
            std::uint64_t h = 0;
            std::string_view w = words[1];
            // Base 16 takes either letter case and fewer than 16 digits, but no "0x": reading
            // stops at the x and the word is refused.
            auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), h, 16);
            if (ec != std::errc() || ptr != w.data() + w.size())
                in.Fail("the end state is not a hexadecimal hash: '" + std::string(w) + "'");
            r.endState = h;
        } else {
            in.Fail("unknown line '" + std::string(key) + "'");
        }
    }
    if (!sawFrames) throw RecordError(source + ": the record has no 'frames' line (cut short?)");
    // A record without time lines runs at 60 frames a second from frame 1.
    if (r.times.empty()) r.times.push_back({1, 1.0f / 60.0f, std::nullopt});
    return r;
}

// Writes to a file beside the target and renames it into place, so a failed write leaves an
// earlier record whole.
void InputRecord::Save(const std::filesystem::path& file) const {
    const std::string text = Write();
    std::filesystem::path temp = file;
    // Appended to the full name, so "run.txt" becomes "run.txt.part" in the same folder and the
    // rename stays within one file system.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, since a full disk may show only when buffered text is written
        // out. The enclosing block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw std::runtime_error(file.string() + ": cannot write the input record");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error(file.string() +
                                 ": cannot write the input record: " + ec.message());
    }
}

InputRecord InputRecord::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // Tested on its own because some systems let a folder be opened as a stream. A path that does
    // not exist gives false here and fails at the open below.
    if (std::filesystem::is_directory(file, ec))
        throw RecordError(file.string() + ": is a folder, not an input record file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordError(file.string() + ": cannot open the input record");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

namespace {
// Finds the entry in force at a frame: the last one that starts at or before it, or null ahead of
// the first. With entries at 1, 40 and 41, frame 39 gets the first, 40 the second and 90 the
// third.
const RecordedTime* TimeAt(const std::vector<RecordedTime>& times, int frame) {
    const RecordedTime* at = nullptr;
    for (const RecordedTime& t : times) {
        if (t.frame > frame) break;
        at = &t;
    }
    return at;
}
}  // namespace

float InputRecord::FrameTime(int frame) const {
    const RecordedTime* t = TimeAt(times, frame);
    return t ? t->frameTime : 1.0f / 60.0f;
}

double InputRecord::RealAdvance(int frame) const {
    const RecordedTime* t = TimeAt(times, frame);
    if (!t) return 1.0 / 60.0;
    // A recorded advance belongs to its own frame only, unlike the frame time. With an entry at 40
    // of 0.02 and 0.5, frame 40 advances 0.5 s, and frame 41 without an entry 0.02 s.
    if (t->frame == frame && t->realAdvance) return *t->realAdvance;
    return t->frameTime;
}

// Events can lie beyond the frame count, and a replay must run far enough to deliver them: 60
// frames with a last event at 61 gives 61. Looking at the last event is enough because they are in
// frame order.
int InputRecord::LastFrame() const {
    int last = frames;
    if (!events.empty()) last = std::max(last, events.back().frame);
    return last;
}

void InputRecorder::BeginFrame(int frame, float frameTime, double realAdvance) {
    auto& times = record_.times;
    const bool realDiffers = realAdvance != static_cast<double>(frameTime);
    // An entry holds from its frame on; a frame whose real clock moved differently gets its own
    // entry, and the frame after it starts a new one so the difference does not carry on.
    const RecordedTime* current = times.empty() ? nullptr : &times.back();
    const bool carriesReal = current && current->realAdvance.has_value();
    // At a steady 0.02 s, frame 1 adds an entry and 2 and 3 add none. If the real clock moves 0.5
    // s in frame 4, that frame gets an entry, frame 5 another without the advance, and 6 none.
    if (!current || current->frameTime != frameTime || realDiffers || carriesReal) {
        RecordedTime t{frame, frameTime, std::nullopt};
        if (realDiffers) t.realAdvance = realAdvance;
        times.push_back(t);
    }
    // Updated for each frame, with or without a new entry, so the count follows the run.
    record_.frames = frame;
}

// Copies the events from index `from` on; those before it came from elsewhere in the caller's
// vector.
void InputRecorder::Events(int frame, const std::vector<engine::PlatformEvent>& delivered,
                           std::size_t from) {
    for (std::size_t i = from; i < delivered.size(); ++i)
        record_.events.push_back({frame, delivered[i]});
}

}  // namespace harbour
