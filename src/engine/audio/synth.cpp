#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kSineSize = 4096;

// A sine table with linear interpolation: music renders millions of samples at start-up and
// std::sin per sample would cost most of the start-up budget.
const std::array<float, kSineSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i)
            t[i] = float(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

// phase in [0, 1)
float Sine(float phase) {
    const auto& table = SineTable();
    float x = phase * kSineSize;
    int i = std::min(int(x), kSineSize - 1);
    float f = x - float(i);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * f;
}

// Smooths the jump of a square or saw wave over one sample so high notes do not alias
// into a harsh fizz.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

float OnePoleCoefficient(float cutoff) {
    return float(1.0 - std::exp(-kTwoPi * cutoff / kSampleRate));
}

// Envelope, pitch and filter sweep move at a control rate of one value per block (0.36 ms),
// with the envelope interpolated across the block: smooth to the ear, and it keeps start-up
// rendering of the music loops cheap.
constexpr int kBlock = 16;

class VoiceRenderer {
  public:
    VoiceRenderer(const Voice& v, float noteFreq, float gate) : v_(v), gate_(gate), noise_(v.seed) {
        float f = v.freq > 0 ? v.freq : noteFreq;
        baseFreq_ = double(f) * v.ratio * std::exp2(v.detune / 1200.0);
        glide_ = v.glide > 0 ? v.glide : std::max(gate, 1e-3f);
        length_ = v.envelope.Length(gate);
        moving_ = v.slide != 0 || (v.vibrato.depth != 0 && v.vibrato.rate > 0);
        dt_ = Step(baseFreq_);
        if (v.lowpass > 0) lowpassA_ = OnePoleCoefficient(v.lowpass);
        if (v.highpass > 0) highpassA_ = OnePoleCoefficient(v.highpass);
        held_ = noise_.Next();
    }

    int sampleCount() const { return int(std::ceil(length_ * kSampleRate)); }

    // Writes the whole voice, sampleCount() samples, to `out`.
    void Render(float* out) {
        int n = sampleCount();
        float level = v_.envelope.Level(0, gate_);
        for (int from = 0; from < n; from += kBlock) {
            int count = std::min(kBlock, n - from);
            float t = float(from) / kSampleRate;
            float next = v_.envelope.Level(float(from + count) / kSampleRate, gate_);
            if (moving_) dt_ = Step(Frequency(t + 0.5f * count / kSampleRate));
            if (v_.lowpass > 0 && v_.lowpassTo > 0) {
                float k = std::min(t / std::max(length_, 1e-3f), 1.0f);
                lowpassA_ = OnePoleCoefficient(v_.lowpass * std::pow(v_.lowpassTo / v_.lowpass, k));
            }
            float step = (next - level) / float(count);
            switch (v_.wave) {
                case Wave::Sine:
                    Block<Wave::Sine>(out + from, count, level, step);
                    break;
                case Wave::Triangle:
                    Block<Wave::Triangle>(out + from, count, level, step);
                    break;
                case Wave::Square:
                    Block<Wave::Square>(out + from, count, level, step);
                    break;
                case Wave::Saw:
                    Block<Wave::Saw>(out + from, count, level, step);
                    break;
                case Wave::Noise:
                    Block<Wave::Noise>(out + from, count, level, step);
                    break;
            }
            level = next;
        }
    }

  private:
    // Phase step per sample; a pitch above half the sample rate has no meaning and is held
    // just below it.
    static float Step(double freq) { return float(std::min(freq / kSampleRate, 0.45)); }

    double Frequency(float t) const {
        double semitones = v_.slide * std::min(t / glide_, 1.0f);
        const Vibrato& vib = v_.vibrato;
        if (vib.depth != 0 && t > vib.delay) {
            float ease = vib.delay > 0 ? std::min((t - vib.delay) / vib.delay, 1.0f) : 1.0f;
            semitones += vib.depth * ease * std::sin(kTwoPi * vib.rate * (t - vib.delay));
        }
        return baseFreq_ * std::exp2(semitones / 12.0);
    }

    template <Wave W>
    void Block(float* out, int count, float level, float step) {
        // State in locals: `out` might alias the members, which would keep them in memory.
        const float gain = v_.gain, dt = dt_;
        // y = b·y + a·x, with b = 1 - a: one multiply-add on the chain from sample to sample.
        const float lowA = lowpassA_, lowB = 1 - lowpassA_, highA = highpassA_,
                    highB = 1 - highpassA_;
        const bool lowpass = v_.lowpass > 0, highpass = v_.highpass > 0;
        float phase = phase_, low = lowpass_, high = highpass_;
        for (int i = 0; i < count; ++i) {
            float x = Oscillator<W>(phase, dt);
            phase += dt;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if constexpr (W == Wave::Noise) held_ = noise_.Next();
            }
            if (lowpass) x = low = lowB * low + lowA * x;
            if (highpass) {
                high = highB * high + highA * x;
                x -= high;
            }
            out[i] = x * gain * level;
            level += step;
        }
        phase_ = phase;
        lowpass_ = low;
        highpass_ = high;
    }

    template <Wave W>
    float Oscillator(float phase, float dt) {
        if constexpr (W == Wave::Sine) {
            return Sine(phase);
        } else if constexpr (W == Wave::Triangle) {
            float p = phase + 0.25f;
            if (p >= 1) p -= 1;
            return 1 - 4 * std::abs(p - 0.5f);
        } else if constexpr (W == Wave::Square) {
            float duty = std::clamp(v_.duty, 0.05f, 0.95f);
            float x = phase < duty ? 1.0f : -1.0f;
            x += PolyBlep(phase, dt);
            float off = phase + 1 - duty;
            x -= PolyBlep(off >= 1 ? off - 1 : off, dt);
            return x - (2 * duty - 1);  // an uneven duty would carry a DC offset
        } else if constexpr (W == Wave::Saw) {
            return 2 * phase - 1 - PolyBlep(phase, dt);
        } else {
            // A pitched voice holds each random value for one period: a softer, tuned hiss.
            return baseFreq_ > 0 ? held_ : noise_.Next();
        }
    }

    const Voice& v_;
    float gate_;
    Noise noise_;
    double baseFreq_ = 0;
    float glide_ = 0;
    float length_ = 0;
    bool moving_ = false;
    float phase_ = 0;
    float dt_ = 0;
    float held_ = 0;
    float lowpassA_ = 0, lowpass_ = 0;
    float highpassA_ = 0, highpass_ = 0;
};

// Adds one voice into `out` from sample `start`; with `wrap` the writes wrap round the end.
void AddVoice(const Voice& v, float noteFreq, float gate, int64_t start, float gain,
              std::vector<float>& out, bool wrap) {
    if (out.empty()) return;
    VoiceRenderer r(v, noteFreq, gate);
    thread_local std::vector<float> voice;
    voice.resize(size_t(r.sampleCount()));
    r.Render(voice.data());
    size_t size = out.size();
    int64_t first = wrap ? ((start % int64_t(size)) + int64_t(size)) % int64_t(size) : start;
    if (first < 0 || size_t(first) >= size) return;
    // Added in runs up to the end of the buffer, then (loops) on from its start.
    size_t at = size_t(first), done = 0;
    while (done < voice.size()) {
        size_t run = std::min(voice.size() - done, size - at);
        float* to = out.data() + at;
        const float* from = voice.data() + done;
        for (size_t i = 0; i < run; ++i)
            to[i] += gain * from[i];
        done += run;
        at = 0;
        if (!wrap) return;
    }
}

int64_t Samples(double seconds) {
    return int64_t(std::llround(seconds * kSampleRate));
}

}  // namespace

float Envelope::Level(float t, float gate) const {
    if (t < 0) return 0;
    auto held = [this](float at) {
        float a = std::max(attack, 0.001f);
        if (at < a) return at / a;
        if (decay <= 0) return sustain;
        float x = (at - a) / decay;
        if (x >= 1) return sustain;
        return sustain + (1 - sustain) * (1 - x) * (1 - x);
    };
    if (t <= gate) return held(t);
    if (release <= 0) return 0;
    float x = (t - gate) / release;
    if (x >= 1) return 0;
    return held(gate) * (1 - x) * (1 - x);
}

int Music::loopSamples() const {
    return int(Samples(double(bars) * beatsPerBar * 60.0 / tempo));
}

SoundClip RenderEffect(const Effect& effect) {
    double seconds = 0;
    for (auto& v : effect.voices)
        seconds = std::max(seconds, double(v.delay) + v.envelope.Length(v.length));
    SoundClip clip;
    // (less a hair, so a length that is a whole number of samples gets no extra one)
    clip.samples.assign(size_t(std::ceil(seconds * kSampleRate - 1e-3)) + 1, 0.0f);
    for (auto& v : effect.voices)
        AddVoice(v, 0, v.length, Samples(v.delay), effect.volume, clip.samples, false);
    return clip;
}

SoundClip RenderMusic(const Music& music) {
    SoundClip clip;
    clip.loop = true;
    int total = music.totalSteps();
    int64_t length = music.loopSamples();
    if (total <= 0 || length <= 0) return clip;
    clip.samples.assign(size_t(length), 0.0f);
    double stepSeconds = 60.0 / music.tempo / music.stepsPerBeat;
    for (auto& track : music.tracks) {
        auto it = music.instruments.find(track.instrument);
        if (it == music.instruments.end() || track.patternSteps <= 0) continue;
        const Instrument& instrument = it->second;
        for (int from = 0; from < total; from += track.patternSteps)
            for (auto& note : track.notes) {
                // Step starts are rounded from the exact loop length, so no drift builds up.
                int64_t start = (int64_t(from + note.step) * length + total / 2) / total;
                float gate = float(note.steps * stepSeconds * instrument.gate);
                for (float freq : note.freqs)
                    for (auto& v : instrument.voices)
                        AddVoice(v, freq, gate, start + Samples(v.delay), music.volume * track.gain,
                                 clip.samples, true);
            }
    }
    return clip;
}

float NoteFrequency(const std::string& name, bool* pentatonic) {
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kLetters[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
    int octave = name[i] - '0';
    int midi = 12 * (octave + 1) + semitone;
    if (pentatonic) {
        int pitchClass = ((semitone % 12) + 12) % 12;
        *pentatonic = pitchClass == 0 || pitchClass == 2 || pitchClass == 4 || pitchClass == 7 ||
                      pitchClass == 9;
    }
    return float(440.0 * std::exp2((midi - 69) / 12.0));
}

ClipStats Measure(const SoundClip& clip) {
    ClipStats s;
    const auto& x = clip.samples;
    if (x.empty()) return s;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        s.peak = std::max(s.peak, std::abs(x[i]));
        sum += x[i];
        squares += double(x[i]) * x[i];
        if (i > 0) s.maxStep = std::max(s.maxStep, std::abs(x[i] - x[i - 1]));
    }
    s.dc = float(sum / x.size());
    s.rms = float(std::sqrt(squares / x.size()));
    s.seamStep = std::abs(x.front() - x.back());
    return s;
}

}  // namespace engine
