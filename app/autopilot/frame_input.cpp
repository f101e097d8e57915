/*
 * Turns frames of player input into calls on a running world, and whole recordings into text and
 * back. Recording::Write and Recording::Parse are the two ends of one format: four header lines in
 * a fixed order, then a line per frame, so a change to one needs the same change in the other.
 * WriteFile and ReadFile wrap them with the file handling. Faults come back as false with a
 * message, and a caller's recording is replaced once the whole text has been accepted.
 */
#include "app/autopilot/frame_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace autopilot {

// The four axes are set even when they are zero, so a frame at rest overwrites what the frame
// before it set. Events go out in list order, which lets a key or touch go down and up within one
// frame.
void FrameInput::Apply(engine::World& world) const {
    engine::InputSystem& input = engine::InputSystem::Of(world);
    input.SetAxisOverride("Horizontal", horizontal);
    input.SetAxisOverride("Vertical", vertical);
    input.SetAxisOverride("Mouse X", lookX);
    input.SetAxisOverride("Mouse Y", lookY);
    engine::UISystem& ui = engine::UISystem::Of(world);
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Kind::KeyDown: input.QueueKeyDown(e.key); break;
        case Event::Kind::KeyUp: input.QueueKeyUp(e.key); break;
        case Event::Kind::TouchDown: ui.TouchDown(e.touch, e.point); break;
        case Event::Kind::TouchUp: ui.TouchUp(e.touch); break;
        }
    }
}

namespace {

// Shortest text that reads back to the same float.
std::string Number(float v) {
    // Negative zero also compares equal to 0, so it is written without its sign.
    if (v == 0) return "0";
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so a finite value is exact
    // by the last round at the latest. 0.25 fails as 0.2 and stops at two digits; 640 stops at two
    // digits as 6.4e+02, which ReadFloat takes as readily as 640.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// The number has to fill the whole word: for "1.5x" `end` stops at the x and the word is refused.
// The finite test turns away "inf", "nan" and values too large for a float. `out` may be
// overwritten even when the result is false.
bool ReadFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// strtoll clamps a number that is too long to the largest long long, which then fails the range
// test, as the limits passed here lie far below it.
bool ReadInt(const std::string& word, long long lo, long long hi, long long& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(word.c_str(), &end, 10);
    return end && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

std::string Recording::Write() const {
    std::ostringstream out;
    // The frame count comes before the frames so that Parse can tell a file that was cut short.
    out << "ttu-input 1\nseed " << seed << "\nscene " << scene << "\nframes " << frames.size() << "\n";
    for (const FrameInput& f : frames) {
        out << Number(f.horizontal) << ' ' << Number(f.vertical) << ' ' << Number(f.lookX) << ' ' << Number(f.lookY);
        for (const FrameInput::Event& e : f.events) {
            switch (e.kind) {
            case FrameInput::Event::Kind::KeyDown: out << " +" << engine::EnumName(e.key); break;
            case FrameInput::Event::Kind::KeyUp: out << " -" << engine::EnumName(e.key); break;
            case FrameInput::Event::Kind::TouchDown:
                out << " t" << e.touch << '@' << Number(e.point.x) << ',' << Number(e.point.y);
                break;
            case FrameInput::Event::Kind::TouchUp: out << " u" << e.touch; break;
            }
        }
        out << '\n';
    }
    return out.str();
}

bool Recording::WriteFile(const std::string& path, std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << Write();
    // Closing flushes the last buffered bytes, so the test below also sees a write that fails at
    // the very end, as well as an open that failed.
    file.close();
    if (!file) {
        error = "could not write the recording '" + path + "'";
        return false;
    }
    return true;
}

bool Recording::Parse(const std::string& text, Recording& out, std::string& error) {
    Recording r;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Returning false from here lets a caller report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // Takes the next line and splits off its key. The line number goes up before the read, so a
    // missing line is reported under the number it would have had. The value is all that follows
    // the first space, so a scene name may contain spaces.
    auto header = [&](const char* key, std::string& value) {
        ++lineNo;
        if (!std::getline(in, line)) return fail(std::string("the recording ends before its '") + key + "' line");
        const std::string prefix = std::string(key) + " ";
        if (line.rfind(prefix, 0) != 0) return fail(std::string("expected '") + key + " ...', found '" + line + "'");
        value = line.substr(prefix.size());
        return true;
    };
    std::string value;
    if (!header("ttu-input", value)) return false;
    if (value != "1") return fail("unknown recording version '" + value + "'");
    long long n = 0;
    if (!header("seed", value)) return false;
    char* end = nullptr;
    r.seed = std::strtoull(value.c_str(), &end, 10);
    // strtoull would accept "-1" and wrap it round to a huge seed, so a leading minus is refused
    // separately.
    if (value.empty() || value[0] == '-' || !end || *end != '\0') return fail("the seed is not a whole number: '" + value + "'");
    if (!header("scene", value)) return false;
    if (value.empty()) return fail("the scene name is empty");
    r.scene = value;
    if (!header("frames", value)) return false;
    if (!ReadInt(value, 0, 100'000'000, n)) return fail("the frame count is not a whole number: '" + value + "'");
    // The count is still just a claim of the header, so at most a million frames are reserved up
    // front; a longer recording grows as its lines are read.
    r.frames.reserve(static_cast<size_t>(std::min<long long>(n, 1'000'000)));
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are no frames but still count as lines, so the numbers in messages match the
        // file.
        if (line.empty()) continue;
        std::istringstream words(line);
        FrameInput f;
        std::string w[4];
        float* axes[4] = {&f.horizontal, &f.vertical, &f.lookX, &f.lookY};
        for (int i = 0; i < 4; ++i) {
            if (!(words >> w[i]) || !ReadFloat(w[i], *axes[i]))
                return fail("a frame starts with four axis numbers: '" + line + "'");
            if (*axes[i] < -100 || *axes[i] > 100) return fail("axis value out of range: '" + w[i] + "'");
        }
        std::string word;
        while (words >> word) {
            // Reading with >> never yields an empty word, so there is a first character. The rest
            // may be empty, as in a lone "u", and ReadInt refuses that.
            const char kind = word[0];
            const std::string rest = word.substr(1);
            if (kind == '+' || kind == '-') {
                std::optional<engine::KeyCode> key = engine::EnumFromName<engine::KeyCode>(rest);
                if (!key || *key == engine::KeyCode::None) return fail("unknown key '" + rest + "'");
                kind == '+' ? f.KeyDown(*key) : f.KeyUp(*key);
            } else if (kind == 't') {
                // In "t0@640,60" the rest is "0@640,60", with the @ at 1 and the comma at 5, which
                // gives ID 0, x 640 and y 60. A second comma would end up in y and make ReadFloat
                // refuse it.
                const size_t at = rest.find('@'), comma = rest.find(',');
                long long id = 0;
                float x = 0, y = 0;
                if (at == std::string::npos || comma == std::string::npos || comma < at ||
                    !ReadInt(rest.substr(0, at), 0, 9, id) || !ReadFloat(rest.substr(at + 1, comma - at - 1), x) ||
                    !ReadFloat(rest.substr(comma + 1), y))
                    return fail("a touch is written tID@X,Y, not '" + word + "'");
                f.TouchDown(static_cast<int>(id), {x, y});
            } else if (kind == 'u') {
                long long id = 0;
                if (!ReadInt(rest, 0, 9, id)) return fail("a touch release is written uID, not '" + word + "'");
                f.TouchUp(static_cast<int>(id));
            } else {
                return fail("unknown event '" + word + "'");
            }
        }
        r.frames.push_back(std::move(f));
    }
    // Catches a file cut off between lines, and frames added or removed by hand without changing
    // the header.
    if (static_cast<long long>(r.frames.size()) != n)
        return fail("the header promises " + std::to_string(n) + " frames, the file holds " +
                    std::to_string(r.frames.size()));
    out = std::move(r);
    return true;
}

bool Recording::ReadFile(const std::string& path, Recording& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "could not open the recording '" + path + "'";
        return false;
    }
    std::ostringstream text;
    // An empty file copies nothing here; Parse then reports that the 'ttu-input' line is missing.
    text << file.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace autopilot
