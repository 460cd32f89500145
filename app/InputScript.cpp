/*
 * Reads input scripts into a list of events ordered by frame, and looks up the events of a given
 * frame. FromText and FromFile wrap their source in a stream and go through FromStream, which
 * takes one bounded line at a time, parses it into an event and gives up on the whole script at
 * the first bad line. The list is sorted once after reading, and At relies on that order for its
 * binary searches.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/FloatText.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"

namespace {

// The carriage return counts as a blank, so files with CRLF line ends read the same as others.
constexpr std::string_view Blanks = " \t\r";

// The views point into the bytes of line itself. ParseEvent depends on that to find where a key
// name starts, and the views last only as long as those bytes.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = line.find_first_not_of(Blanks);
    while (at != std::string_view::npos) {
        size_t end = line.find_first_of(Blanks, at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(Blanks, end);
    }
    return fields;
}

bool ParseFrame(std::string_view text, uint64_t& frame) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
    return error == std::errc() && end == text.data() + text.size() && frame >= 1;
}

// ParseFloatText accepts "inf" and "nan", which are no position on a screen, hence the second
// test.
bool ParseCoordinate(std::string_view text, float& value) {
    return ParseFloatText(text, value) && std::isfinite(value);
}

std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// The log escapes control bytes itself, but a NUL would end the echoed line early.
std::string Shown(std::string_view line) {
    std::string shown;
    for (char c : line) {
        shown += c == '\0' ? std::string_view("\\x00") : std::string_view(&c, 1);
    }
    return shown;
}

// Why the line is not an event, or empty when it is one.
std::string ParseEvent(std::string_view line, InputScript::Event& event) {
    std::vector<std::string_view> fields = Fields(line);
    // A first field exists because FromStream skips blank lines before it calls this.
    if (!ParseFrame(fields[0], event.frame)) {
        return "the frame number must be a whole number from 1";
    }
    if (fields.size() >= 3 && fields[1] == "key") {
        event.kind = InputScript::Event::Kind::Key;
        // Key names may hold spaces ("Left Shift").
        size_t nameStart = static_cast<size_t>(fields[2].data() - line.data());
        // For "5 key Left Shift" nameStart is 6, so the name becomes "Left Shift", with its inner
        // blanks kept as written.
        event.keyName = std::string(Trimmed(line.substr(nameStart)));
        return {};
    }
    using Kind = InputScript::Event::Kind;
    // Exactly three fields, so unlike a key name a button name cannot hold blanks; a fourth word
    // leads to the message at the end.
    if (fields.size() == 3 && fields[1] == "press") {
        event.kind = Kind::Press;
        event.buttonName = std::string(fields[2]);
        return {};
    }
    if (fields.size() == 4 && (fields[1] == "down" || fields[1] == "held" || fields[1] == "up")) {
        event.kind = fields[1] == "down" ? Kind::PointerDown : fields[1] == "held" ? Kind::PointerHeld : Kind::PointerUp;
        if (!ParseCoordinate(fields[2], event.position.x) || !ParseCoordinate(fields[3], event.position.y)) {
            return "X and Y must be finite numbers";
        }
        return {};
    }
    return "expected \"FRAME down|held|up X Y\", \"FRAME key NAME\" or \"FRAME press BUTTON\"";
}

enum class LineRead { Line, End, TooLong };

// Byte by byte from the buffer, so a line never grows past the bound before it is refused.
LineRead ReadBoundedLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Bytes left at the end without a newline still make a line. End is returned only when
            // nothing at all was read.
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') {
            return LineRead::Line;
        }
        // Tested before appending, so 256 bytes followed by a newline pass and a 257th byte is
        // refused. A carriage return counts towards the bound.
        if (line.size() == InputScript::MaxLineLength) {
            return LineRead::TooLong;
        }
        line += static_cast<char>(c);
    }
}

}  // namespace

std::optional<InputScript> InputScript::FromStream(std::istream& in, std::string_view sourceName) {
    InputScript script;
    std::string line;
    uint64_t number = 0;
    std::string source(sourceName);
    for (;;) {
        LineRead read = ReadBoundedLine(in, line);
        if (read == LineRead::End) {
            break;
        }
        // Blank and comment lines are counted too, so a warning names the line an editor would
        // show.
        ++number;
        if (read == LineRead::TooLong) {
            Engine::Log::Warn("%s line %llu is longer than %zu bytes", source.c_str(),
                              static_cast<unsigned long long>(number), MaxLineLength);
            return std::nullopt;
        }
        size_t start = line.find_first_not_of(Blanks);
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        Event event;
        std::string problem = ParseEvent(line, event);
        if (!problem.empty()) {
            Engine::Log::Warn("%s line %llu: %s: %s", source.c_str(), static_cast<unsigned long long>(number),
                              problem.c_str(), Shown(Trimmed(line)).c_str());
            return std::nullopt;
        }
        // Tested only once another event is ready, so a script of exactly MaxEvents events is
        // accepted.
        if (script.events.size() == MaxEvents) {
            Engine::Log::Warn("%s holds more than %zu events", source.c_str(), MaxEvents);
            return std::nullopt;
        }
        script.events.push_back(std::move(event));
    }
    // A script may list its frames out of order. The sort has to be stable because events of one
    // frame must stay in file order, such as a down before an up.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::FromText(std::string_view text, std::string_view sourceName) {
    std::istringstream in{std::string(text)};
    return FromStream(in, sourceName);
}

namespace {
// An outside file as a stream: a read error ends the stream (where a file stream would throw)
// and is kept, so the reader can refuse the script for it.
class OutsideFileBuffer final : public std::streambuf {
public:
    explicit OutsideFileBuffer(Engine::OutsideFile& source) : file(source) {}
    bool Failed() const { return failed; }

protected:
    int_type underflow() override {
        // After an error the file is not read again, so Failed stays true however often the stream
        // asks for more.
        long count = failed ? -1 : file.Read(reinterpret_cast<uint8_t*>(chunk), sizeof chunk);
        if (count <= 0) {
            failed = count < 0;
            return traits_type::eof();
        }
        setg(chunk, chunk, chunk + count);
        // Converting through the traits keeps a 0xFF byte apart from the end mark, which a plain
        // signed char of that value would equal.
        return traits_type::to_int_type(chunk[0]);
    }

private:
    Engine::OutsideFile& file;
    char chunk[16 * 1024];
    bool failed = false;
};
}  // namespace

std::optional<InputScript> InputScript::FromFile(const std::string& path) {
    Engine::OutsideFile file(path);
    if (file.GetStatus() != Engine::OutsideFile::Status::Open) {
        Engine::Log::Warn("cannot read the input script %s: %s", path.c_str(), file.Problem().c_str());
        return std::nullopt;
    }
    OutsideFileBuffer buffer(file);
    std::istream in(&buffer);
    std::optional<InputScript> script = FromStream(in, "input script " + path);
    // FromStream sees a read error as a normal end, so a script cut short could come back as if
    // complete; the buffer is asked before it is handed out. When FromStream has refused the
    // script itself, it has already logged why and no second warning follows.
    if (script && buffer.Failed()) {
        Engine::Log::Warn("cannot read the input script %s: %s", path.c_str(), file.Problem().c_str());
        return std::nullopt;
    }
    return script;
}

// With events at frames 3, 5, 5 and 9, At(5) finds first at index 1 and last at index 3, a span of
// two, while At(4) finds both at index 1, an empty span. The span points into events, so it must
// not outlive the script.
std::span<const InputScript::Event> InputScript::At(uint64_t frame) const {
    auto first = std::lower_bound(events.begin(), events.end(), frame,
                                  [](const Event& event, uint64_t value) { return event.frame < value; });
    auto last = std::upper_bound(first, events.end(), frame,
                                 [](uint64_t value, const Event& event) { return value < event.frame; });
    return {events.data() + (first - events.begin()), static_cast<size_t>(last - first)};
}
