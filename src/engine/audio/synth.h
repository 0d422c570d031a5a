// The game's little synthesiser: turns the parameters of a sound effect or the note patterns
// of a music loop into PCM. Everything the game hears is made here at start-up, so the
// rendering is deterministic (noise is seeded per voice) and needs no audio device.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

constexpr int kSampleRate = 44100;

// Mono float PCM at kSampleRate, full scale is 1.
struct SoundClip {
    std::vector<float> samples;
    bool loop = false;  // music: the last sample joins the first

    float seconds() const { return float(samples.size()) / kSampleRate; }
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack rises linearly from silence; decay and release ease out so that a note never ends
// on a corner. `gate` is how long the note is held; the release follows it.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;

    float Level(float t, float gate) const;
    float Length(float gate) const { return gate + release; }
};

struct Vibrato {
    float rate = 0;   // Hz
    float depth = 0;  // semitones
    float delay = 0;  // seconds before it sets in (it eases in over the same time again)
};

// One oscillator with its envelope, pitch movement and filters. Voices are layered to make
// a sound or an instrument.
struct Voice {
    Wave wave = Wave::Sine;
    float freq = 0;     // Hz; 0 takes the pitch of the note being played (instruments)
    float ratio = 1;    // multiplies the pitch: 2 is an octave up, 3 a fifth above that
    float detune = 0;   // cents
    float slide = 0;    // semitones of pitch change, reached after `glide` seconds
    float glide = 0;    // 0: the slide spans the whole gate
    float duty = 0.5f;  // square waves: share of the period spent high
    float gain = 1;
    float delay = 0;      // seconds after the sound (or the note) starts
    float length = 0.1f;  // gate of an effect voice; notes of a pattern bring their own
    Envelope envelope;
    Vibrato vibrato;
    float lowpass = 0;    // one-pole low pass cutoff in Hz; 0 = open
    float lowpassTo = 0;  // cutoff reached at the end of the voice; 0 = fixed
    float highpass = 0;   // one-pole high pass cutoff in Hz; 0 = off
    uint32_t seed = 1;    // noise
};

struct Effect {
    float volume = 1;
    std::vector<Voice> voices;
};

struct Instrument {
    float gate = 1;  // share of the written note length that is held before the release
    std::vector<Voice> voices;
};

// One note (or chord) of a pattern, on the grid of steps.
struct NoteEvent {
    int step = 0;
    int steps = 1;
    std::vector<float> freqs;  // Hz, several for a chord
};

struct MusicTrack {
    std::string instrument;
    float gain = 1;
    int patternSteps = 0;  // the pattern repeats every so many steps
    std::vector<NoteEvent> notes;
};

struct Music {
    float tempo = 100;  // beats per minute
    int beatsPerBar = 4;
    int stepsPerBeat = 2;
    int bars = 8;
    float volume = 1;
    std::map<std::string, Instrument> instruments;
    std::vector<MusicTrack> tracks;

    int totalSteps() const { return bars * beatsPerBar * stepsPerBeat; }
    // Whole bars, rounded once to the nearest sample, so the loop keeps its tempo.
    int loopSamples() const;
};

SoundClip RenderEffect(const Effect& effect);
// Notes ringing past the end of the loop wrap round onto its start, so the loop joins
// without a click.
SoundClip RenderMusic(const Music& music);

// Pitch of a note name such as "C5", "A3", "F#4" or "Bb2" (A4 = 440 Hz); 0 when the name
// is not a note. `pentatonic` tells whether it lies on C, D, E, G or A.
float NoteFrequency(const std::string& name, bool* pentatonic = nullptr);

// Levels that matter when judging a rendered clip by measurement.
struct ClipStats {
    float peak = 0;  // largest absolute sample
    float dc = 0;    // mean
    float rms = 0;
    float maxStep = 0;   // largest jump between neighbouring samples
    float seamStep = 0;  // jump from the last sample to the first (loops)
};
ClipStats Measure(const SoundClip& clip);

}  // namespace engine
