/*
 * Checks a parsed sound file and fills a SoundDesc from it, collecting as many problems as it can
 * in one pass instead of stopping at the first. ReadSound picks the music or the effect path; both
 * end in ReadVoices and ReadVoice, and music also turns pattern texts into timed notes. Each JSON
 * object is read through an ObjectReader, which remembers the keys asked for and reports the rest
 * when it is destroyed. A value that is missing or rejected leaves the field's default, so reading
 * can go on, but one error anywhere makes ReadSound return nothing.
 */
#include "engine/audio/sound_file.h"

#include <cmath>
#include <set>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

// Stream formatting gives "0.05" where std::to_string would give "0.050000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads the fields of one JSON object, checking types and ranges, and reports every key it
// was never asked for as unknown.
class ObjectReader {
  public:
    // Keeps references to the JSON and the error list, so both must outlive the reader. Something
    // other than an object is reported here, once; afterwards Get returns null and the field
    // readers do nothing.
    ObjectReader(const json& j, std::string at, ContentErrors& errors)
        : j_(j), at_(std::move(at)), errors_(errors) {
        if (!j_.is_object()) errors_.Add(at_.empty() ? "(file)" : at_, "expected an object");
    }
    // Runs on early returns too, so a key not yet asked for at that point is reported as unknown.
    // "comment" is let through in any object.
    ~ObjectReader() {
        if (!j_.is_object()) return;
        for (auto& [key, value] : j_.items())
            if (!used_.count(key) && key != "comment") errors_.Add(Path(key), "unknown field");
    }

    bool valid() const { return j_.is_object(); }
    std::string Path(const std::string& key) const { return at_.empty() ? key : at_ + "." + key; }
    ContentErrors& errors() { return errors_; }

    // Marks the key as known even when it is absent. A new field has to pass through here, or
    // files that use it are rejected. The contains test is needed because operator[] on a const
    // json must not be given a missing key.
    const json* Get(const char* key) {
        used_.insert(key);
        if (!j_.is_object() || !j_.contains(key)) return nullptr;
        return &j_[key];
    }

    // Both limits are allowed values. `out` is written only when the value passes, so the caller's
    // default survives a missing or bad field.
    void Number(const char* key, float& out, float min, float max) {
        const json* v = Get(key);
        if (!v) return;
        if (!v->is_number()) return errors_.Add(Path(key), "expected a number");
        float x = v->get<float>();
        if (x < min || x > max)
            return errors_.Add(Path(key), Num(x) + " is outside " + Num(min) + " to " + Num(max));
        out = x;
    }

    void Int(const char* key, int& out, int min, int max) {
        const json* v = Get(key);
        if (!v) return;
        // A number written as 3.0 counts as a float in the parser and is refused here.
        if (!v->is_number_integer()) return errors_.Add(Path(key), "expected a whole number");
        int x = v->get<int>();
        if (x < min || x > max)
            return errors_.Add(Path(key), std::to_string(x) + " is outside " + std::to_string(min) +
                                              " to " + std::to_string(max));
        out = x;
    }

    // A pitch: a note name ("E5") or a frequency in Hz.
    bool Pitch(const char* key, float& out) {
        // True only when `out` was set; a missing key and a bad one both give false, the latter
        // with an error. The limits in Hz apply to plain numbers, while a note name needs only a
        // positive result from NoteFrequency.
        const json* v = Get(key);
        if (!v) return false;
        if (v->is_number()) {
            float f = v->get<float>();
            if (f < 20 || f > 20000) {
                errors_.Add(Path(key), Num(f) + " Hz is outside 20 to 20000");
                return false;
            }
            out = f;
            return true;
        }
        if (!v->is_string()) {
            errors_.Add(Path(key), "expected a note name such as \"C5\" or a frequency in Hz");
            return false;
        }
        float f = NoteFrequency(v->get<std::string>());
        if (f <= 0) {
            errors_.Add(Path(key),
                        "'" + v->get<std::string>() + "' is not a note name (e.g. C5, A4, F#3)");
            return false;
        }
        out = f;
        return true;
    }

  private:
    const json& j_;
    std::string at_;
    ContentErrors& errors_;
    std::set<std::string> used_;
};

std::string Index(const std::string& at, size_t i) {
    return at + "[" + std::to_string(i) + "]";
}

// A missing wave is fine and keeps the default; a value that is not a string gets the same error
// as an unknown name.
bool ReadWave(ObjectReader& r, Wave& wave) {
    const json* v = r.Get("wave");
    if (!v) return true;
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"triangle", Wave::Triangle},
                                                          {"square", Wave::Square},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
    if (v->is_string())
        for (auto& [name, w] : kWaves)
            if (v->get<std::string>() == name) {
                wave = w;
                return true;
            }
    r.errors().Add(r.Path("wave"), "expected one of sine, triangle, square, saw, noise");
    return false;
}

// The order of reads matters: the pitch comes before "to", which is measured from it, and "to"
// before "slide", so that an explicit slide replaces the derived one. `inInstrument` marks voices
// played by a pattern, which need no pitch of their own and may not set a length.
void ReadVoice(const json& j, const std::string& at, bool inInstrument, Voice& v,
               ContentErrors& errors) {
    ObjectReader r(j, at, errors);
    if (!r.valid()) return;
    ReadWave(r, v.wave);
    bool hasNote = r.Pitch("note", v.freq);
    if (r.Get("freq")) {
        if (hasNote) errors.Add(r.Path("freq"), "give either note or freq, not both");
        // The pitch is read even when note was given too, so that a bad freq is reported in the
        // same pass.
        hasNote = r.Pitch("freq", v.freq) || hasNote;
    }
    float to = 0;
    if (r.Pitch("to", to)) {
        if (!hasNote)
            errors.Add(r.Path("to"), "needs a starting note or freq");
        else
            v.slide = float(12 * std::log2(to / v.freq));
    }
    // Noise needs no pitch, which is why the wave has to be read before this test.
    if (!inInstrument && !hasNote && v.wave != Wave::Noise)
        errors.Add(at.empty() ? "(voice)" : at, "needs a pitch: note or freq");
    r.Number("ratio", v.ratio, 0.125f, 16);
    r.Number("detune", v.detune, -1200, 1200);
    r.Number("slide", v.slide, -48, 48);
    r.Number("glide", v.glide, 0, 10);
    r.Number("duty", v.duty, 0.05f, 0.95f);
    r.Number("gain", v.gain, 0, 4);
    r.Number("delay", v.delay, 0, 10);
    // For an instrument the else branch is reached only when length is absent, and then it reads
    // nothing.
    if (inInstrument && r.Get("length"))
        errors.Add(r.Path("length"), "notes of a pattern bring their own length");
    else
        r.Number("length", v.length, 0, 10);
    r.Number("attack", v.envelope.attack, 0, 10);
    r.Number("decay", v.envelope.decay, 0, 10);
    r.Number("sustain", v.envelope.sustain, 0, 1);
    r.Number("release", v.envelope.release, 0, 10);
    r.Number("lowpass", v.lowpass, 20, 20000);
    r.Number("lowpassTo", v.lowpassTo, 20, 20000);
    if (v.lowpassTo > 0 && v.lowpass <= 0)
        errors.Add(r.Path("lowpassTo"), "needs a lowpass to start from");
    r.Number("highpass", v.highpass, 20, 20000);
    // Int works on an int, so the seed makes a round trip through one; the upper limit of 2^30
    // fits both types. Without a "seed" the number set by ReadVoices comes back unchanged.
    int seed = int(v.seed);
    r.Int("seed", seed, 1, 1 << 30);
    v.seed = uint32_t(seed);
    if (const json* vib = r.Get("vibrato")) {
        ObjectReader vr(*vib, r.Path("vibrato"), errors);
        vr.Number("rate", v.vibrato.rate, 0, 30);
        vr.Number("depth", v.vibrato.depth, 0, 12);
        vr.Number("delay", v.vibrato.delay, 0, 10);
    }
}

void ReadVoices(ObjectReader& r, bool inInstrument, std::vector<Voice>& out) {
    const json* list = r.Get("voices");
    std::string at = r.Path("voices");
    if (!list) return r.errors().Add(at, "missing: a sound needs at least one voice");
    if (!list->is_array() || list->empty())
        return r.errors().Add(at, "expected a list of one or more voices");
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        // Each voice draws its own noise unless the author seeds it.
        out[i].seed = uint32_t(i + 1);
        ReadVoice((*list)[i], Index(at, i), inInstrument, out[i], r.errors());
    }
}

// `volume` is the file's level and serves as the default only: with 0.8 for the file and 0.5 in
// the clip, the clip gets 0.5, not 0.4.
void ReadEffect(const json& j, const std::string& at, float volume, Effect& effect,
                ContentErrors& errors) {
    ObjectReader r(j, at, errors);
    if (!r.valid()) return;
    effect.volume = volume;
    r.Number("volume", effect.volume, 0, 2);
    ReadVoices(r, false, effect.voices);
}

// One step of a pattern: "." rest, "-" holds the note before, "C5" or a chord "C4+E4+G4".
void ReadPattern(const std::string& text, const std::string& at, const Music& m, int octave,
                 MusicTrack& track, ContentErrors& errors) {
    // With 4 beats of 4 steps a bar has 16 steps. Bar lengths are checked only if the text
    // contains a "|".
    int barSteps = m.beatsPerBar * m.stepsPerBeat;
    int step = 0, barStart = 0, bar = 1;
    bool hasBars = text.find('|') != std::string::npos;
    auto closeBar = [&] {
        if (hasBars && step - barStart != barSteps)
            errors.Add(at, "bar " + std::to_string(bar) + " has " +
                               std::to_string(step - barStart) + " steps, expected " +
                               std::to_string(barSteps));
        barStart = step;
        ++bar;
    };
    std::istringstream in(text);
    std::string token;
    bool open = false;  // the last note can still be held
    while (in >> token) {
        // A bar line takes no step and leaves `open` alone, so a note can be held across it.
        if (token == "|") {
            closeBar();
            continue;
        }
        if (token == ".") {
            open = false;
        } else if (token == "-") {
            // Each "-" lengthens the last note by one step: "C5 - - ." yields one note at step 0,
            // extended twice, in a pattern of 4 steps.
            if (!open)
                errors.Add(at, "step " + std::to_string(step + 1) + ": '-' has no note to hold");
            else
                ++track.notes.back().steps;
        } else {
            NoteEvent note;
            note.step = step;
            std::istringstream chord(token);
            std::string name;
            while (std::getline(chord, name, '+')) {
                bool pentatonic = false;
                // The pentatonic test sees the name as written; the octave shift is applied
                // afterwards and doubles or halves the frequency, so 440 Hz at octave -1 becomes
                // 220 Hz.
                float f = NoteFrequency(name, &pentatonic);
                if (f <= 0) {
                    errors.Add(at, "step " + std::to_string(step + 1) + ": '" + name +
                                       "' is not a note, '.' or '-'");
                    // The other notes of the chord are still checked, and the step still counts,
                    // so positions in later messages stay right.
                    continue;
                }
                if (!pentatonic) errors.Warn(at, name + " lies outside C major pentatonic");
                note.freqs.push_back(f * std::exp2(float(octave)));
            }
            track.notes.push_back(note);
            open = true;
        }
        ++step;
    }
    // Checks a last bar that has no closing "|". After a trailing "|" step equals barStart, and no
    // empty bar is reported.
    if (hasBars && step > barStart) closeBar();
    track.patternSteps = step;
    // Returning here also keeps the remainder below from dividing by zero.
    if (step == 0) return errors.Add(at, "the pattern is empty");
    // The pattern has to fit the loop a whole number of times: in a loop of 64 steps 16 or 32
    // pass, while 48 leaves 16 over and 128 is too long.
    if (m.totalSteps() % step != 0)
        errors.Add(at, "the pattern has " + std::to_string(step) +
                           " steps, which do not divide the loop's " +
                           std::to_string(m.totalSteps()));
}

void ReadTrack(const json& j, const std::string& at, Music& m, ContentErrors& errors) {
    ObjectReader r(j, at, errors);
    if (!r.valid()) return;
    MusicTrack track;
    if (const json* name = r.Get("instrument"); name && name->is_string()) {
        track.instrument = name->get<std::string>();
        // An unknown instrument does not end the track, so mistakes in its pattern are reported as
        // well.
        if (!m.instruments.count(track.instrument))
            errors.Add(r.Path("instrument"),
                       "no instrument '" + track.instrument + "' in instruments");
    } else {
        errors.Add(r.Path("instrument"), "expected the name of an instrument");
    }
    r.Number("gain", track.gain, 0, 4);
    int octave = 0;
    r.Int("octave", octave, -4, 4);
    const json* pattern = r.Get("pattern");
    std::string text;
    if (pattern && pattern->is_string()) {
        text = pattern->get<std::string>();
    } else if (pattern && pattern->is_array()) {
        // A list of bars reads like the score: one text per bar.
        for (auto& bar : *pattern) {
            if (!bar.is_string())
                return errors.Add(r.Path("pattern"), "expected texts, one per bar");
            // The added "|" switches on the bar check: ["C5 - . .", "E5 . . ."] becomes "C5 - . .
            // | E5 . . . | ", and each text must fill exactly one bar.
            text += bar.get<std::string>() + " | ";
        }
    } else {
        return errors.Add(r.Path("pattern"), "expected a text of notes or a list of bars");
    }
    ReadPattern(text, r.Path("pattern"), m, octave, track, errors);
    m.tracks.push_back(std::move(track));
}

// The meter and the bar count must be read before the tracks, whose patterns are measured against
// them, and the instruments too, because tracks look them up by name.
void ReadMusic(ObjectReader& r, Music& m) {
    ContentErrors& errors = r.errors();
    r.Number("tempo", m.tempo, 40, 240);
    r.Int("beatsPerBar", m.beatsPerBar, 1, 16);
    r.Int("stepsPerBeat", m.stepsPerBeat, 1, 8);
    r.Int("bars", m.bars, 1, 128);
    r.Number("volume", m.volume, 0, 2);
    const json* instruments = r.Get("instruments");
    if (!instruments || !instruments->is_object() || instruments->empty())
        errors.Add(r.Path("instruments"), "expected an object of named instruments");
    else
        for (auto& [name, j] : instruments->items()) {
            ObjectReader ir(j, r.Path("instruments") + "." + name, errors);
            if (!ir.valid()) continue;
            // The entry is created only for a valid object, so a track that names a malformed
            // instrument gets an error of its own.
            Instrument& instrument = m.instruments[name];
            ir.Number("gate", instrument.gate, 0.05f, 4);
            ReadVoices(ir, true, instrument.voices);
        }
    const json* tracks = r.Get("tracks");
    if (!tracks || !tracks->is_array() || tracks->empty())
        return errors.Add(r.Path("tracks"), "expected a list of one or more tracks");
    for (size_t i = 0; i < tracks->size(); ++i)
        ReadTrack((*tracks)[i], Index(r.Path("tracks"), i), m, errors);
}

}  // namespace

std::optional<SoundDesc> ReadSound(const json& file, ContentErrors& errors) {
    // A separate list under the same file name, so that problems already in `errors` cannot cause
    // this sound to be refused.
    ContentErrors found(errors.file());
    SoundDesc desc;
    {
        // The inner block destroys the reader before `found` is examined; without it unknown
        // fields would be reported too late to count.
        ObjectReader r(file, "", found);
        if (r.valid()) {
            std::string type = "effect";
            if (const json* t = r.Get("type")) {
                if (t->is_string()) type = t->get<std::string>();
                if (type != "effect" && type != "music") {
                    found.Add("type", "expected \"effect\" or \"music\"");
                    // Falls back to an effect so that the rest of the file is still checked; the
                    // error already recorded rejects it in the end.
                    type = "effect";
                }
            }
            desc.music = type == "music";
            if (desc.music) {
                ReadMusic(r, desc.loop);
            } else if (const json* clips = r.Get("clips")) {
                float volume = 1;
                r.Number("volume", volume, 0, 2);
                if (r.Get("voices")) found.Add("voices", "give either voices or clips, not both");
                if (!clips->is_array() || clips->empty())
                    found.Add("clips", "expected a list of one or more clips");
                else
                    for (size_t i = 0; i < clips->size(); ++i)
                        ReadEffect((*clips)[i], Index("clips", i), volume,
                                   desc.clips.emplace_back(), found);
            } else {
                Effect& effect = desc.clips.emplace_back();
                r.Number("volume", effect.volume, 0, 2);
                ReadVoices(r, false, effect.voices);
            }
        }
    }
    errors.Append(found);
    if (found.hasErrors()) return std::nullopt;
    return desc;
}

}  // namespace engine
