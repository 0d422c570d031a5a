/*
 * Turns JSON text into animation clips and keeps them in one program-wide registry keyed by name.
 * LoadFolder hands its files to LoadFile, which passes the text on to LoadText; there a ClipReader
 * checks one clip at a time and Add registers it. Problems are collected in a ContentErrors while
 * loading goes on, so a single run can report many of them, and a clip with a faulty part can
 * still be registered without that part. The curve lookups near the end are binary searches and
 * rely on the time order that the reader enforces.
 */
#include "engine/animation_clip.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/field_reader.h"
#include "engine/resources.h"

namespace engine {

namespace {

// Seconds by which a key or event may lie past the clip's length before Settle reports it, so that
// float rounding is no error: with length 1, a time of 1.000005 passes and 1.00002 does not.
constexpr float kTimeSlack = 1e-5f;

// The map is built on first use, so a clip can be added during static initialisation. Map nodes do
// not move, so a pointer to a clip survives later insertions.
std::map<std::string, AnimationClip>& Clips() {
    static std::map<std::string, AnimationClip> clips;
    return clips;
}
uint64_t g_clipsVersion = 0;

// The spellings a curve's "property" may have, matched exactly, case included. Error messages list
// them in this order.
const std::pair<const char*, AnimatedProperty> kProperties[] = {
    {"localPosition.x", AnimatedProperty::PositionX},
    {"localPosition.y", AnimatedProperty::PositionY},
    {"localPosition.z", AnimatedProperty::PositionZ},
    {"localScale.x", AnimatedProperty::ScaleX},
    {"localScale.y", AnimatedProperty::ScaleY},
    {"localScale.z", AnimatedProperty::ScaleZ},
    {"localRotation", AnimatedProperty::Rotation},
    {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},
    {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},
    {"alpha", AnimatedProperty::Alpha},
    {"active", AnimatedProperty::Active},
    {"sprite", AnimatedProperty::Sprite},
};

const std::pair<const char*, WrapMode> kWraps[] = {{"once", WrapMode::Once},
                                                   {"loop", WrapMode::Loop},
                                                   {"ping-pong", WrapMode::PingPong},
                                                   {"clamp", WrapMode::Clamp}};

const std::pair<const char*, Interpolation> kInterpolations[] = {{"linear", Interpolation::Linear},
                                                                 {"step", Interpolation::Step},
                                                                 {"smooth", Interpolation::Smooth}};

// An empty `where` stands for the top level of the file and adds no leading dot: "" and "length"
// give "length", "clips[2]" and "name" give "clips[2].name".
std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

std::string Index(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// Joins the names of a table for an error message; kWraps gives "once, loop, ping-pong, clamp".
// The array size is deduced, so a new table row shows up here by itself.
template <typename T, size_t N>
std::string Choices(const std::pair<const char*, T> (&items)[N]) {
    std::string out;
    for (auto& [name, value] : items)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// Leaves `out` untouched when no name matches, so a field with a misspelled value keeps what it
// held before.
template <typename T, size_t N>
bool Named(const std::pair<const char*, T> (&items)[N], const std::string& name, T& out) {
    for (auto& [n, value] : items)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

// Reads one clip and is then finished with: eventWhere_ runs parallel to that clip's events, so
// LoadText makes a new reader for each clip.
class ClipReader {
  public:
    explicit ClipReader(ContentErrors& errors) : errors_(errors) {}

    // False means the clip cannot be registered at all: it is no object or has no usable name.
    // True does not mean free of errors, since a bad length, wrap mode, curve or event is reported
    // and the rest of the clip is kept.
    bool Read(const nlohmann::json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return Bad(where, "expected a clip object");
        bool lengthGiven = false;
        for (auto& [key, value] : j.items()) {
            std::string at = Join(where, key);
            if (key == "name") {
                if (!value.is_string() || value.get<std::string>().empty())
                    return Bad(at, "expected the clip's name");
                clip.name = value.get<std::string>();
            } else if (key == "length") {
                if (!value.is_number() || value.get<float>() < 0) {
                    Bad(at, "expected a length in seconds, 0 or more");
                    // lengthGiven stays false here, so Settle works the length out from the keys
                    // and events instead of measuring them against a bad value.
                    continue;
                }
                clip.length = value.get<float>();
                lengthGiven = true;
            } else if (key == "wrap") {
                // The type is tested first because get<std::string>() throws on a value that is
                // not a string.
                if (!value.is_string() || !Named(kWraps, value.get<std::string>(), clip.wrapMode))
                    Bad(at, "unknown wrap mode " + value.dump() + " (" + Choices(kWraps) + ")");
            } else if (key == "decorative") {
                if (!value.is_boolean()) {
                    Bad(at, "expected true or false");
                    continue;
                }
                clip.decorative = value.get<bool>();
            } else if (key == "curves") {
                if (!value.is_array()) {
                    Bad(at, "expected a list of curves");
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    AnimationCurve curve;
                    if (ReadCurve(value[i], Index(at, i), curve))
                        clip.curves.push_back(std::move(curve));
                }
            } else if (key == "events") {
                if (!value.is_array()) {
                    Bad(at, "expected a list of events");
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    AnimationEvent event;
                    if (ReadEvent(value[i], Index(at, i), event)) {
                        clip.events.push_back(std::move(event));
                        // Remembers the place in the file, because positions shift once an event
                        // is refused: if events[0] is bad, events[1] becomes clip.events[0] and
                        // eventWhere_[0] still names events[1].
                        eventWhere_.push_back(Index(at, i));
                    }
                }
            } else {
                Bad(at, "unknown key of a clip (name, length, wrap, decorative, curves, events)");
            }
        }
        if (clip.name.empty()) return Bad(Join(where, "name"), "a clip needs a name");
        // Has to wait until the whole object is read, as the length may be visited before or after
        // the curves and events it is checked against.
        Settle(clip, lengthGiven, where);
        return true;
    }

  private:
    // Always returns false, so a caller can report a problem and fail in one statement.
    bool Bad(const std::string& where, const std::string& why) {
        errors_.Add(where, why);
        return false;
    }

    // Works in two passes. The first takes the simple fields and reports every bad one before
    // giving up; the second reads the keys, whose form depends on the property and which may be
    // visited before it.
    bool ReadCurve(const nlohmann::json& j, const std::string& where, AnimationCurve& curve) {
        if (!j.is_object()) return Bad(where, "expected a curve object");
        bool ok = true;
        for (auto& [key, value] : j.items()) {
            std::string at = Join(where, key);
            if (key == "path") {
                if (!value.is_string())
                    ok = Bad(at, "expected a path of child names");
                else
                    curve.path = value.get<std::string>();
            } else if (key == "property") {
                if (!value.is_string() ||
                    !Named(kProperties, value.get<std::string>(), curve.property))
                    ok = Bad(
                        at, "unknown property " + value.dump() + " (" + Choices(kProperties) + ")");
                else
                    curve.propertyName = value.get<std::string>();
            } else if (key == "interpolation") {
                if (!value.is_string() ||
                    !Named(kInterpolations, value.get<std::string>(), curve.interpolation))
                    ok = Bad(at, "unknown interpolation " + value.dump() + " (" +
                                     Choices(kInterpolations) + ")");
            } else if (key != "keys") {
                ok = Bad(at, "unknown key of a curve (path, property, interpolation, keys)");
            }
        }
        if (!ok) return false;
        // propertyName is set only when the property was recognised, so an empty one here means
        // the key was left out.
        if (curve.propertyName.empty())
            return Bad(Join(where, "property"), "a curve needs a property");
        // A discrete property has nothing between two values, so it is stepped whatever
        // interpolation the file asked for, without an error.
        if (curve.discrete()) curve.interpolation = Interpolation::Step;
        auto keys = j.find("keys");
        // An empty list is refused because Settle calls back() on the curve's keys without a
        // further check.
        if (keys == j.end() || !keys->is_array() || keys->empty())
            return Bad(Join(where, "keys"), "a curve needs a list of [time, value] keys");
        float previous = 0;
        for (size_t i = 0; i < keys->size(); ++i) {
            std::string at = Index(Join(where, "keys"), i);
            const nlohmann::json& k = (*keys)[i];
            if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                return Bad(at, "expected [time, value]");
            float time = k[0].get<float>();
            if (time < 0) return Bad(at, "a key's time cannot be negative");
            // Equal times are allowed and make a jump: with keys [0, 0], [1, 0], [1, 5], a search
            // at time 1 lands after the last of them.
            if (i > 0 && time < previous)
                return Bad(at, "keys out of order: " + k[0].dump() + " comes after " +
                                   std::to_string(previous));
            previous = time;
            if (!ReadKeyValue(k[1], at, time, curve)) return false;
        }
        return true;
    }

    // Stores the value in the one list that fits the property: names go to spriteKeys, everything
    // else to keys, with true and false as 1 and 0. A read curve therefore has exactly one list
    // filled, which Settle depends on.
    bool ReadKeyValue(const nlohmann::json& v, const std::string& at, float time,
                      AnimationCurve& curve) {
        switch (curve.property) {
            case AnimatedProperty::Sprite:
                if (!v.is_string()) return Bad(at, "expected [time, \"sprite name\"]");
                curve.spriteKeys.push_back({time, v.get<std::string>()});
                return true;
            case AnimatedProperty::Active:
                if (v.is_boolean()) {
                    curve.keys.push_back({time, v.get<bool>() ? 1.0f : 0.0f});
                    return true;
                }
                return Bad(at, "expected [time, true or false]");
            default:
                if (!v.is_number()) return Bad(at, "expected [time, number]");
                curve.keys.push_back({time, v.get<float>()});
                return true;
        }
    }

    bool ReadEvent(const nlohmann::json& j, const std::string& where, AnimationEvent& event) {
        if (!j.is_object()) return Bad(where, "expected an event object");
        // `timed` is separate from the value because 0 is a valid time and could not be told from
        // a missing one.
        bool ok = true, timed = false;
        for (auto& [key, value] : j.items()) {
            std::string at = Join(where, key);
            if (key == "time") {
                if (!value.is_number() || value.get<float>() < 0)
                    ok = Bad(at, "expected a time in seconds, 0 or more");
                else
                    event.time = value.get<float>(), timed = true;
            } else if (key == "function") {
                if (!value.is_string() || value.get<std::string>().empty())
                    ok = Bad(at, "expected a message name");
                else
                    event.function = value.get<std::string>();
            } else if (key == "argument") {
                if (value.is_string())
                    event.argument = value.get<std::string>();
                else if (value.is_boolean())
                    event.argument = value.get<bool>();
                else if (value.is_number())
                    event.argument = value.get<float>();
                else
                    ok = Bad(at, "expected a text, a number or true/false");
            } else {
                ok = Bad(at, "unknown key of an event (time, function, argument)");
            }
        }
        if (!ok) return false;
        if (!timed) return Bad(Join(where, "time"), "an event needs its time");
        if (event.function.empty())
            return Bad(Join(where, "function"), "an event needs the message it sends");
        return true;
    }

    // Fills in the length when it was left out and checks that everything lies within it.
    void Settle(AnimationClip& clip, bool lengthGiven, const std::string& where) {
        // Keys are in time order, so the last key of each curve is enough; events are not sorted
        // yet and must all be looked at.
        float last = 0;
        for (auto& c : clip.curves) {
            if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
            if (!c.spriteKeys.empty()) last = std::max(last, c.spriteKeys.back().time);
        }
        for (auto& e : clip.events)
            last = std::max(last, e.time);
        // With keys up to 0.5 and an event at 0.8 the length becomes 0.8; with neither curves nor
        // events it is 0. A length found this way can never fail the checks below.
        if (!lengthGiven) clip.length = last;
        for (size_t i = 0; i < clip.curves.size(); ++i) {
            auto& c = clip.curves[i];
            float end = c.keys.empty() ? c.spriteKeys.back().time : c.keys.back().time;
            // The curve is only reported and stays in the clip, unlike an event past the end,
            // which is dropped.
            if (end > clip.length + kTimeSlack)
                Bad(Join(where, "length"), "curve of " + c.propertyName + " has a key at " +
                                               std::to_string(end) + ", after the clip's end");
        }
        std::vector<AnimationEvent> kept;
        for (size_t i = 0; i < clip.events.size(); ++i) {
            if (clip.events[i].time > clip.length + kTimeSlack) {
                Bad(eventWhere_[i] + ".time", "the event comes after the clip's end");
                continue;
            }
            kept.push_back(std::move(clip.events[i]));
        }
        // Sorting comes after the check above, which needs events and eventWhere_ in the same
        // order. Being stable, it keeps file order for equal times: a at 0.5, b at 0.2, c at 0.5
        // become b, a, c.
        std::stable_sort(
            kept.begin(), kept.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        clip.events = std::move(kept);
        eventWhere_.clear();
    }

    // Held by reference, so the ContentErrors must outlive the reader.
    ContentErrors& errors_;
    std::vector<std::string> eventWhere_;
};

}  // namespace

// Starts from kNoSegment and throws the segment away afterwards, so nothing is carried over to the
// next call.
float AnimationCurve::Evaluate(float time) const {
    uint32_t segment = kNoSegment;
    return Evaluate(time, segment);
}

// Index of the first key later than `time`, which is also the number of keys at or before it. For
// keys at 0, 0.5 and 1: -0.1 gives 0, 0.5 gives 2, and 1 gives 3, one past the last key, so check
// before indexing with it.
size_t AnimationCurve::Search(float time) const {
    return static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const Keyframe& k) { return t < k.time; }) -
        keys.begin());
}

// Equal neighbouring times count as ordered, and so does an empty list. Only the numeric keys are
// looked at, not spriteKeys.
bool AnimationCurve::keysInOrder() const {
    return std::is_sorted(keys.begin(), keys.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Each sprite holds until the next key, and the first one also covers the time before it: with a
// at 0.2 and b at 0.6, 0.1 and 0.59 give a, 0.6 gives b. The pointer leads into the curve and
// lasts only while its spriteKeys are unchanged.
const std::string* AnimationCurve::SpriteAt(float time) const {
    if (spriteKeys.empty()) return nullptr;
    auto next = std::upper_bound(spriteKeys.begin(), spriteKeys.end(), time,
                                 [](float t, const SpriteKey& k) { return t < k.time; });
    return next == spriteKeys.begin() ? &spriteKeys.front().sprite : &(next - 1)->sprite;
}

// Takes either an object with a "clips" list or a single clip as the whole file. Clips are
// registered one by one as they are read, so an error further down does not take back the earlier
// ones.
void AnimationClips::LoadText(const std::string& json, const std::string& fileName,
                              ContentErrors& errors) {
    ContentErrors local(fileName);
    auto parsed = ParseContentJson(json, local);
    auto readClip = [&](const nlohmann::json& j, const std::string& where) {
        AnimationClip clip;
        ClipReader reader(local);
        if (!reader.Read(j, where, clip)) return;
        clip.file = fileName;
        // Looked up before adding so that the message can name the file of the first definition,
        // which stays in force. Since earlier clips of this file are already registered,
        // duplicates within one file are found too.
        if (const AnimationClip* first = Find(clip.name)) {
            local.Add(Join(where, "name"),
                      "clip '" + clip.name + "' is already defined in " + first->file);
            return;
        }
        Add(std::move(clip));
    };
    if (parsed) {
        // Anything without "clips" is read as a single clip, so a misspelled "clips" is reported
        // as an unknown key of a clip.
        if (parsed->is_object() && parsed->contains("clips")) {
            for (auto& [key, value] : parsed->items())
                if (key != "clips")
                    local.Add(key, "unknown key of a clip file (it holds \"clips\")");
            const nlohmann::json& list = (*parsed)["clips"];
            if (!list.is_array())
                local.Add("clips", "expected a list of clips");
            else
                for (size_t i = 0; i < list.size(); ++i)
                    readClip(list[i], Index("clips", i));
        } else {
            readClip(*parsed, "");
        }
    }
    errors.Append(local);
}

void AnimationClips::LoadFile(const std::filesystem::path& file, ContentErrors& errors) {
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) {
        ContentErrors local(ContentFileName(file));
        local.Add("", "cannot be read: " + why);
        errors.Append(local);
        return;
    }
    LoadText(*text, ContentFileName(file), errors);
}

// Takes only regular files directly in the folder whose extension is exactly ".json"; subfolders
// are not entered.
void AnimationClips::LoadFolder(const std::filesystem::path& folder, ContentErrors& errors) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // A folder that cannot be opened sets `ec` and gives an empty loop, so without this test it
    // would look like a folder without clips.
    if (ec) {
        ContentErrors local(ContentFileName(folder));
        local.Add("", "cannot read the clip folder (" + ec.message() + ")");
        errors.Append(local);
        return;
    }
    // Directory order is unspecified. Sorting fixes which of two clips with the same name is
    // loaded first and so wins, and the order of the errors.
    std::sort(files.begin(), files.end());
    for (auto& file : files)
        LoadFile(file, errors);
}

// Does not replace: if the name is taken, the old clip stays and the result is false, though the
// version still goes up. The name is copied first because the clip keeps its own when it is moved
// into the map.
bool AnimationClips::Add(AnimationClip clip) {
    std::string name = clip.name;
    ++g_clipsVersion;
    return Clips().emplace(std::move(name), std::move(clip)).second;
}

// Destroys the clips, so every pointer Find returned before is dangling afterwards; a changed
// version() is the sign of it.
void AnimationClips::Clear() {
    ++g_clipsVersion;
    Clips().clear();
}

uint64_t AnimationClips::version() {
    return g_clipsVersion;
}

// The pointer stays valid while more clips are added, until Clear. An unknown name gives null.
const AnimationClip* AnimationClips::Find(const std::string& name) {
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : &it->second;
}

// The names come out sorted, as the map keeps its keys in order, whatever order the clips were
// loaded in.
std::vector<std::string> AnimationClips::Names() {
    std::vector<std::string> out;
    for (auto& [name, clip] : Clips())
        out.push_back(name);
    return out;
}

}  // namespace engine
