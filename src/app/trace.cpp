/*
 * Turns what happens in a level into JSON Lines text appended to the caller's string. Subscribe
 * hooks the writer into the session's event lists, so starts, swaps, matches, specials, shuffles
 * and offers arrive as callbacks, while Level, Page and End have no hook here and must be called
 * directly. Each method builds an ordered object through Event, adds its fields and hands it to
 * Append. Field order is the order of assignment, so moving a line here changes the trace's bytes.
 */
#include "app/trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/field_reader.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_events.h"

namespace app {

namespace {

using Line = nlohmann::ordered_json;

// Looks the value up in the engine's name table; the first entry that matches wins. A value
// without an entry is written as its number in text, so 7 gives "7" and the field stays a string.
template <typename E>
std::string NameOf(E value) {
    for (const auto& [name, item] : engine::EnumNames<E>::items)
        if (item == value) return name;
    return std::to_string(static_cast<int>(value));
}

// A cell is written as a two-element array, x first: column 2, row 3 gives [2,3].
Line Coordinate(Tamsel::Utils::int2 c) {
    return Line::array({c.x, c.y});
}

// A line that starts with its event name and, for events inside the level, the game time.
Line Event(const char* ev, bool timed = true) {
    // An ordered object keeps insertion order, which is what puts "ev" first and "t" second.
    Line line;
    line["ev"] = ev;
    if (timed) line["t"] = TraceWriter::Seconds(engine::Time::time);
    return line;
}

// dump() without an indent puts the object on one line and escapes line breaks inside strings, so
// one newline per call keeps one object per line.
void Append(std::string* out, const Line& line) {
    *out += line.dump();
    *out += '\n';
}

}  // namespace

// The float is widened before scaling so that the rounding happens in double. For example 61.3f is
// really 61.2999992; times 1000 it rounds to 61300, and dividing gives the double that prints as
// 61.3.
double TraceWriter::Seconds(float seconds) {
    return std::round(double(seconds) * 1000) / 1000;
}

void TraceWriter::Subscribe() {
    // A writer without output registers nothing, so the session has no callbacks to run for it.
    if (!out_) return;
    SessionEvents& events = SessionEvents::main();
    // The callbacks hold a bare pointer to this writer, so it must outlive their stay in the
    // lists. A second Subscribe would write every event twice.
    events.onStart.push_back(
        [this](int moves, float time, int eventCount) { Start(moves, time, eventCount); });
    events.onSwap.push_back([this](Tamsel::Utils::int2 from, Tamsel::Utils::int2 to,
                                   const std::string& result, int moves,
                                   int swapEvent) { Swap(from, to, result, moves, swapEvent); });
    events.onMatch.push_back(
        [this](int x, int y, int id, int count, int h, int v, bool q, int potential, int score) {
            Match(x, y, id, count, h, v, q, potential, score);
        });
    events.onSpecial.push_back(
        [this](const std::string& kind, int x, int y, int id) { Special(kind, x, y, id); });
    events.onShuffle.push_back([this](bool forced) { Shuffle(forced); });
    events.onOffer.push_back([this](const std::string& limitation) { Offer(limitation); });
}

void TraceWriter::Level(const LevelProfile& profile, uint64_t seed) {
    if (!out_) return;
    // Untimed: this line describes the level before any game time in it counts.
    Line line = Event("level", false);
    line["level"] = profile.level;
    line["target"] = NameOf(profile.target);
    line["limitation"] = NameOf(profile.limitation);
    line["limit"] = profile.limit;
    line["width"] = profile.width;
    line["height"] = profile.height;
    // Stored as an unsigned 64-bit integer, so large seeds keep all their digits.
    line["seed"] = seed;
    Append(out_, line);
}

void TraceWriter::Start(int movesCount, float timeLeft, int eventCount) {
    if (!out_) return;
    Line line = Event("start");
    line["movesCount"] = movesCount;
    // Rounded like "t"; the integer fields need no such care.
    line["timeLeft"] = Seconds(timeLeft);
    line["eventCount"] = eventCount;
    Append(out_, line);
}

void TraceWriter::Swap(Tamsel::Utils::int2 from, Tamsel::Utils::int2 to, const std::string& result,
                       int movesCount, int swapEvent) {
    if (!out_) return;
    Line line = Event("swap");
    line["from"] = Coordinate(from);
    line["to"] = Coordinate(to);
    line["result"] = result;
    line["movesCount"] = movesCount;
    line["swapEvent"] = swapEvent;
    Append(out_, line);
}

void TraceWriter::Match(int x, int y, int id, int count, int h, int v, bool q, int potential,
                        int score) {
    if (!out_) return;
    Line line = Event("match");
    line["x"] = x;
    line["y"] = y;
    line["id"] = id;
    line["count"] = count;
    line["h"] = h;
    line["v"] = v;
    line["q"] = q;
    line["potential"] = potential;
    line["score"] = score;
    Append(out_, line);
}

void TraceWriter::Special(const std::string& kind, int x, int y, int id) {
    if (!out_) return;
    Line line = Event("special");
    line["kind"] = kind;
    line["x"] = x;
    line["y"] = y;
    line["id"] = id;
    Append(out_, line);
}

void TraceWriter::Shuffle(bool forced) {
    if (!out_) return;
    Line line = Event("shuffle");
    line["forced"] = forced;
    Append(out_, line);
}

void TraceWriter::Offer(const std::string& limitation) {
    if (!out_) return;
    Line line = Event("offer");
    line["limitation"] = limitation;
    Append(out_, line);
}

void TraceWriter::Page(const std::string& name) {
    if (!out_) return;
    Line line = Event("page");
    line["name"] = name;
    Append(out_, line);
}

void TraceWriter::End(const std::string& result, int score, int stars, int movesCount,
                      float timeLeft, int swapEvent, int64_t frames) {
    if (!out_) return;
    Line line = Event("end");
    line["result"] = result;
    line["score"] = score;
    line["stars"] = stars;
    line["movesCount"] = movesCount;
    // The same rounding as in the start line, so the two values can be compared directly.
    line["timeLeft"] = Seconds(timeLeft);
    line["swapEvent"] = swapEvent;
    line["frames"] = frames;
    Append(out_, line);
}

}  // namespace app
