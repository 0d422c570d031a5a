/*
 * Checks the sound system from JSON text to audio output. Text goes through ReadSound into a
 * description, RenderEffect or RenderMusic turns that into samples, a SoundBank keeps the results
 * by name, and the Audio functions pass requests to either a recording null output or SDL. The
 * synthesis tests compare samples with values worked out by hand, while the content test measures
 * the shipped bank against limits on loudness, offset, brightness and loop joins. Audio and Log
 * hold process-wide state, so tests that install a bank, an output or a listener must take it away
 * again before the next test runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/wav.h"
#include "engine/log.h"
#include "engine/resources.h"

using namespace engine;

namespace {

// The sounds the game plays by name; each must be in the shipped bank.
const char* const kGameSounds[] = {"UIButton",
                                   "Buy",
                                   "YouWin",
                                   "YouLose",
                                   "Shuffle",
                                   "SwapSuccess",
                                   "SwapFailed",
                                   "TimeWarrning",
                                   "ChipCrush",
                                   "ChipHit",
                                   "StoneCrush",
                                   "SugarCreate",
                                   "SugarCrush",
                                   "CreateBomb",
                                   "BombCrush",
                                   "CreateCrossBomb",
                                   "CrossBombCrush",
                                   "CreateColorBomb",
                                   "ColorBombCrush",
                                   "RainbowHeartCreate",
                                   "RainbowHeartCrush",
                                   "LadybirdCreate",
                                   "LadybirdCrush",
                                   "JellyCrush",
                                   "JellyrHit",
                                   "BlockCrush",
                                   "BlockHit",
                                   "WeedCreate",
                                   "WeedCrush",
                                   "MagicFinger",
                                   "TargetIsReached",
                                   "NoMoreMoves"};

// Renders only the first clip of the sound. A ReadSound failure is recorded with EXPECT, since
// gtest's ASSERT macros cannot be used in a function that returns a value. The caller then gets an
// empty clip, so it should check for samples before indexing or comparing. Text that is not JSON
// at all makes parse throw instead.
SoundClip EffectOf(const std::string& text) {
    ContentErrors errors("test.json");
    auto desc = ReadSound(nlohmann::json::parse(text), errors);
    EXPECT_TRUE(desc) << errors.ToString();
    return desc ? RenderEffect(desc->clips.at(0)) : SoundClip{};
}

// Stops before rendering, so a test can hand the description to RenderMusic itself. An effect
// passed here by mistake fails the expectation, because its music flag is not set.
Music MusicOf(const std::string& text) {
    ContentErrors errors("test.json");
    auto desc = ReadSound(nlohmann::json::parse(text), errors);
    EXPECT_TRUE(desc && desc->music) << errors.ToString();
    return desc ? desc->loop : Music{};
}

// Counts warnings and errors written to the engine's log while it lives.
struct LogCounter {
    // Counts warnings and errors alike; plain Log lines are left out.
    int lines = 0;
    std::string last;
    int id;
    LogCounter() {
        Log::SetEcho(false);
        // The listener captures this, so the counter must stay where it was built: a copy or a
        // move would leave the callback writing to the old object. The comma keeps both updates
        // under the one if.
        id = Log::AddListener([this](LogType type, const std::string& line) {
            if (type != LogType::Log) ++lines, last = line;
        });
    }
    ~LogCounter() {
        // The listener has to go before the object does, or the next log line would write into a
        // dead counter. Echo is then switched on whatever it was before, so two nested counters
        // would end the silence early.
        Log::RemoveListener(id);
        Log::SetEcho(true);
    }
};

// The jump from the last sample to the first is no bigger than the wave's own steps around
// it: the loop joins as if it went on.
testing::AssertionResult SeamIsSmooth(const SoundClip& clip) {
    const auto& x = clip.samples;
    size_t n = x.size();
    // The loop below looks up to 64 samples in from either end. With at least 200 samples n - i -
    // 1 cannot wrap below zero and the two windows do not overlap.
    if (n < 200) return testing::AssertionFailure() << "too short for a loop";
    float around = 0;
    for (size_t i = 1; i < 64; ++i)
        around = std::max({around, std::abs(x[i] - x[i - 1]), std::abs(x[n - i] - x[n - i - 1])});
    float seam = std::abs(x[0] - x[n - 1]);
    // The allowance scales with the wave: neighbouring steps of 0.02 permit a jump of 0.0301. The
    // small constant keeps near-silent ends, where the steps are almost zero, from failing on
    // rounding.
    if (seam <= 1.5f * around + 1e-4f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "seam jump " << seam << ", steps around it " << around;
}

// The pitch of a sine with the same ratio of slope to level: a rough brightness, high for
// hiss and fizz.
float Brightness(const SoundClip& clip) {
    // For a sine of frequency f, the root of slope over level is 2 sin(pi f / kSampleRate), so
    // halving it, taking the arcsine and scaling by kSampleRate / pi gives f back in hertz.
    // Samples alternating between 1 and -1 approach the upper end, half the sample rate.
    double level = 0, slope = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i) {
        level += double(clip.samples[i]) * clip.samples[i];
        double d = clip.samples[i] - clip.samples[i - 1];
        slope += d * d;
    }
    // Silence, an empty clip or a single sample has no level to divide by and counts as 0.
    if (level <= 0) return 0;
    // The sums start at the second sample, so the first one adds to slope but not to level and the
    // ratio can exceed what a sine allows. Samples 1 and -0.5 give a slope of 2.25 over a level of
    // 0.25, hence 1.5; without the cap at 1 the arcsine would be NaN.
    return float(std::asin(std::min(std::sqrt(slope / level) / 2, 1.0)) * kSampleRate / M_PI);
}

// Loads the given pairs of name and JSON text into a fresh bank. The sound's name also labels its
// errors, so a failed expectation tells which entry was bad.
std::shared_ptr<SoundBank> BankOf(
    std::initializer_list<std::pair<const char*, const char*>> sounds) {
    auto bank = std::make_shared<SoundBank>();
    for (auto& [name, text] : sounds) {
        ContentErrors errors(name);
        EXPECT_TRUE(bank->LoadText(name, text, errors)) << errors.ToString();
    }
    return bank;
}

// A short effect and a one-bar loop shared by the bank and output tests. The loop sets no volume
// and peaks too high, which the on-demand test relies on for its second warning.
constexpr const char* kPop =
    R"({"volume": 0.5, "voices": [{"wave": "sine", "note": "C5", "length": 0.05}]})";
constexpr const char* kLoop = R"({"type": "music", "tempo": 120, "bars": 1,
    "instruments": {"i": {"voices": [{"wave": "sine"}]}},
    "tracks": [{"instrument": "i", "pattern": "C5 . . . . . . ."}]})";

}  // namespace

// Rendering has to be a pure function of the description, noise included, because the on-demand
// test compares samples exactly across two separate renderings.
TEST(Synth, SameParametersRenderTheSameSamplesAndSeedsChangeTheNoise) {
    const char* noisy = R"({"voices": [{"wave": "noise", "length": 0.05, "seed": 3},
                                        {"wave": "square", "note": "E4", "duty": 0.3, "slide": 5,
                                         "vibrato": {"rate": 6, "depth": 0.5}, "lowpass": 2000,
                                         "lowpassTo": 300}]})";
    SoundClip a = EffectOf(noisy), b = EffectOf(noisy);
    // Two failed readings would both give empty clips and compare equal, so emptiness is ruled out
    // first.
    ASSERT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);

    std::string reseeded = noisy;
    // The 9 is the length of the replaced text, quotes and space included. If the literal above
    // changes and the search finds nothing, replace throws rather than leaving the seed as it was.
    reseeded.replace(reseeded.find("\"seed\": 3"), 9, "\"seed\": 4");
    EXPECT_NE(EffectOf(reseeded).samples, a.samples);
}

TEST(Synth, EnvelopeRisesHoldsAndReleasesToSilence) {
    Envelope e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f};
    const float gate = 0.5f;
    // The attack is linear, while decay and release follow a squared curve. Halfway through the
    // decay, at 0.2, the level is 0.5 + 0.5 * 0.5² = 0.625; halfway through the release, at 0.65,
    // it is 0.5 * 0.5² = 0.125. The same rule gives the early-release value below, where a gate of
    // 0.05 cuts the attack off at level 0.5.
    struct Case {
        float t, level;
    } cases[] = {{0, 0},       {0.05f, 0.5f},   {0.1f, 1}, {0.2f, 0.625f}, {0.3f, 0.5f},
                 {0.5f, 0.5f}, {0.65f, 0.125f}, {0.8f, 0}, {2, 0}};
    for (auto& c : cases)
        EXPECT_NEAR(e.Level(c.t, gate), c.level, 1e-4) << "t = " << c.t;
    // Released before the decay ends: the release starts from where the level was.
    EXPECT_NEAR(e.Level(0.05f + 0.15f, 0.05f), 0.5f * 0.25f, 1e-4);

    // A voice lasts its delay, gate and release; it is silent before its delay.
    SoundClip clip = EffectOf(R"({"voices": [{"wave": "sine", "note": "A4", "delay": 0.1,
        "length": 0.2, "attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.1}]})");
    // Delay 0.1, length 0.2 and release 0.1 make 0.4 s, rounded up to whole samples, plus one more
    // sample.
    EXPECT_EQ(clip.samples.size(), size_t(std::ceil(0.4 * kSampleRate)) + 1);
    // Stops one sample short of the onset, so rounding of the 0.1 s boundary cannot matter. ASSERT
    // ends the test at the first wrong sample instead of reporting thousands.
    for (int i = 0; i < int(0.1 * kSampleRate) - 1; ++i)
        ASSERT_EQ(clip.samples[size_t(i)], 0) << i;
    // Takes times in seconds from the start of the clip, delay included, and leaves out the end of
    // the range.
    auto peakBetween = [&](double from, double to) {
        float peak = 0;
        for (size_t i = size_t(from * kSampleRate); i < size_t(to * kSampleRate); ++i)
            peak = std::max(peak, std::abs(clip.samples[i]));
        return peak;
    };
    // The attack tops out at 0.1 + 0.01 = 0.11 s, and the decay reaches the sustain level at 0.16
    // s, where it stays until the gate closes at 0.3 s. Both windows span several periods of the
    // 440 Hz tone, so the largest sample lies close to the envelope itself.
    EXPECT_NEAR(peakBetween(0.105, 0.12), 1.0f, 0.02f);  // top of the attack
    EXPECT_NEAR(peakBetween(0.2, 0.3), 0.5f, 0.02f);     // sustain
    EXPECT_LT(std::abs(clip.samples.back()), 1e-4f);     // released to silence
}

TEST(Synth, MusicLoopIsWholeBarsAndNotesRingingPastTheEndWrapRound) {
    // A long note on the last step rings over the seam: it must continue at the start.
    Music m = MusicOf(R"({"type": "music", "tempo": 96, "bars": 2,
        "instruments": {"pad": {"voices": [{"wave": "triangle", "attack": 0.05, "decay": 0.1,
                                            "sustain": 0.8, "release": 0.6}]}},
        "tracks": [{"instrument": "pad", "pattern": "C4 . . . E4 . . . | G4 . . . . . . A4"}]})");
    // Sixteen steps over 5 s are 0.3125 s each, so the closing A4 starts at 4.6875 s, and its 0.6
    // s release alone runs past the end.
    SoundClip clip = RenderMusic(m);
    // 2 bars of 4 beats at 96 beats a minute = 5 s.
    EXPECT_EQ(clip.samples.size(), size_t(5 * kSampleRate));
    EXPECT_TRUE(clip.loop);
    // The opening C4 has a 0.05 s attack and is still far from full level in the first 50 samples,
    // so a peak above 0.3 there has to come from the wrapped tail.
    float startPeak = 0;
    for (int i = 0; i < 50; ++i)
        startPeak = std::max(startPeak, std::abs(clip.samples[size_t(i)]));
    EXPECT_GT(startPeak, 0.3f) << "the last note's tail must sound at the start";
    EXPECT_TRUE(SeamIsSmooth(clip));
}

// Each text in the table holds one mistake that must make ReadSound refuse the sound. Adding a
// validation rule means adding a row with the JSON path and a telling part of the message.
TEST(SoundFile, ProblemsNameThePlaceAndTheReason) {
    struct Case {
        const char* text;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"({"voices": [{"wave": "sqare", "note": "C5"}]})", "voices[0].wave", "expected one of"},
        {R"({"voices": [{"wave": "sine", "note": "C5", "lenght": 1}]})", "voices[0].lenght",
         "unknown field"},
        {R"({"voices": [{"wave": "sine"}]})", "voices[0]", "needs a pitch"},
        {R"({"voices": [{"wave": "sine", "note": "H5"}]})", "voices[0].note", "not a note name"},
        {R"({"voices": [{"wave": "sine", "note": "C5", "gain": 9}]})", "voices[0].gain",
         "outside 0 to 4"},
        {R"({"voices": []})", "voices", "one or more"},
        {R"({"volume": 0.5})", "voices", "missing"},
        {R"({"clips": [{"voices": [{"note": "C5", "wave": 3}]}]})", "clips[0].voices[0].wave",
         "expected one of"},
        {R"({"type": "song"})", "type", "\"music\""},
        {R"({"type": "music", "instruments": {"i": {"voices": [{"wave": "sine"}]}},
             "tracks": [{"instrument": "j", "pattern": "C5"}]})",
         "tracks[0].instrument", "no instrument 'j'"},
        {R"({"type": "music", "bars": 1, "instruments": {"i": {"voices": [{"wave": "sine"}]}},
             "tracks": [{"instrument": "i", "pattern": "C5 . . | . . . ."}]})",
         "tracks[0].pattern", "bar 1 has 3 steps, expected 8"},
        {R"({"type": "music", "bars": 1, "instruments": {"i": {"voices": [{"wave": "sine"}]}},
             "tracks": [{"instrument": "i", "pattern": "C5 . ."}]})",
         "tracks[0].pattern", "do not divide"},
        {R"({"type": "music", "bars": 1, "instruments": {"i": {"voices": [{"wave": "sine"}]}},
             "tracks": [{"instrument": "i", "pattern": "- C5 x5 . . . . ."}]})",
         "tracks[0].pattern", "step 1: '-' has no note to hold"},
        {R"({"type": "music", "instruments": {"i": {"voices": [{"wave": "sine", "length": 1}]}},
             "tracks": [{"instrument": "i", "pattern": "C5"}]})",
         "instruments.i.voices[0].length", "own length"},
    };
    for (auto& c : cases) {
        ContentErrors errors("bad.json");
        EXPECT_FALSE(ReadSound(nlohmann::json::parse(c.text), errors)) << c.text;
        bool found = false;
        // The path must match exactly, the reason only in part, so messages can be reworded around
        // the key phrase. Further errors for the same text are tolerated.
        for (auto& e : errors.list())
            found |= e.where == c.where && e.reason.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << c.text << "\n got: " << errors.ToString();
    }

    // A note outside the key is a warning: the sound still loads.
    ContentErrors errors("f.json");
    // The text names no key, so F4 is judged against the one the reader assumes by default.
    EXPECT_TRUE(ReadSound(nlohmann::json::parse(R"({"type": "music", "bars": 1,
        "instruments": {"i": {"voices": [{"wave": "sine"}]}},
        "tracks": [{"instrument": "i", "pattern": "F4 . . . . . . ."}]})"),
                          errors));
    ASSERT_EQ(errors.list().size(), 1u);
    EXPECT_TRUE(errors.list()[0].warning);
}

TEST(SoundBank, BadFilesAreReportedAndTheRestLoads) {
    // The process id keeps test processes running side by side out of each other's directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("dewdrop_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Good.json") << kPop;
    std::ofstream(dir / "Broken.json") << "{\n  \"voices\": [\n    {\"wave\": \"sine\",, }\n]}";
    std::ofstream(dir / "Loud.json")
        << R"({"voices": [{"wave": "square", "note": "C4", "gain": 3}]})";
    // Must be passed over silently: it is neither among the names nor among the two problems
    // expected below.
    std::ofstream(dir / "notes.txt") << "not a sound";

    SoundBank bank;
    ContentErrors errors = bank.Load(dir);
    // Removed before the checks, because a failing ASSERT returns at once and would leave the
    // directory behind.
    std::filesystem::remove_all(dir);

    // Loud stays in the bank although it drew a warning; Broken, which cannot be parsed, does not.
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"Good", "Loud"}));
    ASSERT_EQ(errors.list().size(), 2u) << errors.ToString();
    const ContentError& broken = errors.list()[0];
    EXPECT_EQ(std::filesystem::path(broken.file).filename(), "Broken.json");
    // Line and column of the second comma: four spaces, the brace, "wave", the colon, a space and
    // "sine" fill 19 columns, the first comma is column 20 and the stray one column 21.
    EXPECT_EQ(broken.where, "3:21");
    EXPECT_FALSE(broken.warning);
    // Too loud: kept, scaled down below clipping, and the author is told.
    EXPECT_TRUE(errors.list()[1].warning);
    EXPECT_NEAR(Measure(*bank.Find("Loud")->clips[0]).peak, 0.9f, 1e-3);
}

// The game's bank renders a clip the first time it is heard: the same PCM as rendering at
// load (a loud one scaled down alike, and told in the log), and nothing for a silent output.
TEST(SoundBank, OnDemandClipsRenderWhenFirstAskedForAndMatchTheLoadedOnes) {
    const char* loud = R"({"voices": [{"wave": "square", "note": "C4", "gain": 3}]})";
    // The first bank renders while loading and serves as the reference; the second puts rendering
    // off.
    SoundBank now, later;
    ContentErrors errors("test");
    ASSERT_TRUE(now.LoadText("Loud", loud, errors, SoundPcm::Render));
    ASSERT_TRUE(now.LoadText("Loop", kLoop, errors, SoundPcm::Render));
    ContentErrors laterErrors("test");
    ASSERT_TRUE(later.LoadText("Loud", loud, laterErrors, SoundPcm::OnDemand));
    ASSERT_TRUE(later.LoadText("Loop", kLoop, laterErrors, SoundPcm::OnDemand));
    // Loudness is known only once samples exist, so loading on demand has no warning to give yet.
    // It turns up in the log further down.
    EXPECT_TRUE(laterErrors.list().empty()) << laterErrors.ToString();

    const ClipSlot& slot = later.Find("Loud")->clips.at(0);
    EXPECT_FALSE(slot.rendered());
    Audio::Reset();
    Audio::SetBank(std::make_shared<SoundBank>(later));
    Audio::PlayEffect("Loud");
    Audio::PlayMusic("Loop");
    // Shows that the request did reach the output, so the unrendered slots are not just the result
    // of a name that was never found.
    ASSERT_EQ(Audio::null()->Count("Loud"), 1);
    EXPECT_FALSE(slot.rendered()) << "the null output plays nothing and renders nothing";
    EXPECT_FALSE(later.Find("Loop")->clips.at(0).rendered());

    std::vector<std::string> logged;
    // Records lines of every type, so any extra message while rendering would upset the count
    // compared below.
    int listener =
        Log::AddListener([&](LogType, const std::string& line) { logged.push_back(line); });
    for (const char* name : {"Loud", "Loop"}) {
        SCOPED_TRACE(name);
        // The first get renders the clip. Holding on to the pointer lets the last check in this
        // loop compare identity: a second rendering would have equal samples but a different
        // address.
        std::shared_ptr<const SoundClip> clip = later.Find(name)->clips.at(0).get();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->samples, now.Find(name)->clips.at(0)->samples);
        EXPECT_EQ(clip->loop, now.Find(name)->clips.at(0)->loop);
        EXPECT_EQ(later.Find(name)->clips.at(0).get(), clip) << "rendered once, then kept";
    }
    Log::RemoveListener(listener);
    // The same warnings as loading with the PCM gave (both sounds peak too high), named.
    ASSERT_EQ(logged.size(), errors.list().size()) << errors.ToString();
    EXPECT_NE(logged[0].find("'Loud'"), std::string::npos) << logged[0];
    EXPECT_NEAR(Measure(*slot).peak, 0.9f, 1e-3);
    // This test does not use the fixture below, so it clears the shared Audio state by hand.
    Audio::Reset();
    Audio::SetBank(nullptr);
}

// Gives each of its tests a reset Audio, and drops the bank afterwards so that no later test finds
// these sounds.
class AudioOutput : public testing::Test {
  protected:
    void SetUp() override { Audio::Reset(); }
    void TearDown() override {
        Audio::Reset();
        Audio::SetBank(nullptr);
    }
};

TEST_F(AudioOutput, NullOutputRecordsWhatThePlayerWouldHear) {
    Audio::SetBank(BankOf({{"ChipCrush", R"({"clips": [{"voices": [{"wave": "sine", "note": "C5"}]},
                                                       {"voices": [{"wave": "sine", "note": "E5"}]}]})"},
                           {"Field", kLoop},
                           {"Map", kLoop}}));
    Audio::InstallNull();
    // Belongs to the output installed just now. After the second InstallNull further down the test
    // asks for Audio::null() again instead of using this pointer.
    NullAudio* out = Audio::null();
    ASSERT_TRUE(out);

    EXPECT_EQ(Audio::ClipCount("ChipCrush"), 2);
    Audio::PlayEffect("ChipCrush", 0.5f, 1);
    Audio::PlayEffect("ChipCrush", 2.0f, 3);  // volume clamped, variant wraps round
    ASSERT_EQ(out->Count("ChipCrush"), 2);
    // The sound has two clips, so variant 1 is used as it stands and variant 3 becomes 3 % 2 = 1:
    // both shots record clip 1.
    EXPECT_EQ(out->effects[0].clip, 1);
    EXPECT_EQ(out->effects[0].volume, 0.5f);
    EXPECT_EQ(out->effects[1].clip, 1);
    EXPECT_EQ(out->effects[1].volume, 1.0f);

    Audio::PlayMusic("Map");
    Audio::PlayMusic("Map");  // already playing: no restart
    Audio::PlayMusic("Field", 0.3f);
    // Three requests leave two entries, since the repeated Map is dropped before it reaches the
    // output.
    EXPECT_EQ(out->musicPlays, (std::vector<std::string>{"Map", "Field"}));
    EXPECT_EQ(Audio::currentMusic(), "Field");
    Audio::SetMusicVolume(0.2f);
    Audio::SetEffectsVolume(1.5f);
    Audio::SetMuted(true);
    EXPECT_EQ(out->musicVolume, 0.2f);
    EXPECT_EQ(out->effectsVolume, 1.0f);
    EXPECT_TRUE(out->muted);
    Audio::StopMusic();
    EXPECT_EQ(out->music, "");
    EXPECT_EQ(Audio::currentMusic(), "");

    // A new output takes over the volumes and the music playing.
    Audio::PlayMusic("Map");
    // Volume and mute were set while the previous output was in place, so the new one can only
    // have them if Audio keeps its own copy and passes it on.
    Audio::InstallNull();
    EXPECT_EQ(Audio::null()->musicVolume, 0.2f);
    EXPECT_TRUE(Audio::null()->muted);
    EXPECT_EQ(Audio::null()->music, "Map");
}

TEST_F(AudioOutput, UnknownOrMisusedNamesDoNothingButLogOnce) {
    Audio::SetBank(BankOf({{"Pop", kPop}, {"Map", kLoop}}));
    Audio::InstallNull();
    // Created after the bank and the output, so nothing logged during their setup is counted.
    LogCounter log;
    Audio::PlayEffect("ChipCrsh");
    Audio::PlayEffect("ChipCrsh");
    EXPECT_EQ(log.lines, 1);
    EXPECT_NE(log.last.find("ChipCrsh"), std::string::npos);
    Audio::PlayEffect("Map");  // music is not an effect
    Audio::PlayMusic("Pop");   // nor an effect music
    Audio::PlayMusic("Nowhere");
    // One line for the misspelt effect, however often it is asked for, and one for each of the
    // three misuses that follow.
    EXPECT_EQ(log.lines, 4);
    EXPECT_TRUE(Audio::null()->effects.empty());
    EXPECT_TRUE(Audio::null()->musicPlays.empty());
    EXPECT_EQ(Audio::currentMusic(), "");
}

TEST_F(AudioOutput, SdlOutputPlaysOnAWorkingDriverAndFallsBackToNullWithout) {
    Audio::SetBank(BankOf({{"Pop", kPop}, {"Map", kLoop}}));
    LogCounter log;
    // SDL's dummy driver mixes without a sound card, so the whole SDL path runs here.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::InstallSdl()) << log.last;
    EXPECT_STREQ(Audio::output().name(), "sdl");
    for (int i = 0; i < 40; ++i)
        Audio::PlayEffect("Pop");  // more shots than channels
    Audio::PlayMusic("Map", 0.1f);
    Audio::SetMusicVolume(0.3f);
    Audio::SetMuted(true);
    Audio::SetMuted(false);
    Audio::StopMusic(0.1f);
    // Running out of channels is ordinary in play, so forty overlapping shots must not log
    // anything.
    EXPECT_EQ(log.lines, 0);

    // An unknown driver name makes SDL's audio fail to start. The caller gets false, but an output
    // is still in place, and a single line tells why there is no sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Audio::InstallSdl());
    EXPECT_STREQ(Audio::output().name(), "null");
    EXPECT_EQ(log.lines, 1);
    // The environment belongs to the whole process, and a later test that opens SDL would
    // otherwise inherit the bad name.
    unsetenv("SDL_AUDIODRIVER");
}

// The shipped sounds, measured: every name the game plays exists, nothing clips or carries
// an offset, effects are short and end in silence, and the music loops join without a click.
TEST(SoundContent, ShippedSoundsAreCompleteCleanAndLoopSeamlessly) {
    auto started = std::chrono::steady_clock::now();
    SoundBank bank;
    ContentErrors errors = bank.Load(Resources::Path("sounds"));
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                  .count();
    // Warnings count here too, so a shipped sound that had to be scaled down or has a note outside
    // its key fails the test.
    EXPECT_TRUE(errors.list().empty()) << errors.ToString();
    // The time is recorded and printed only; no limit is set on it, so a slow machine cannot fail
    // the test.
    RecordProperty("load_ms", std::to_string(ms));
    std::printf("rendered %zu sounds in %.1f ms\n", bank.size(), ms);

    for (const char* name : kGameSounds)
        EXPECT_TRUE(bank.Find(name)) << name;
    int musicCount = 0;
    for (auto& name : bank.Names()) {
        const Sound& sound = *bank.Find(name);
        for (auto& clip : sound.clips) {
            ClipStats s = Measure(*clip);
            // Scaling brings a clip that is too loud down to a peak of about 0.9, so staying under
            // that means the sound was written at a fitting level.
            EXPECT_LT(s.peak, 0.9f) << name;
            EXPECT_GT(s.peak, 0.05f) << name << " is barely audible";
            EXPECT_LT(std::abs(s.dc), 0.01f) << name;
            EXPECT_LT(Brightness(*clip), 3000) << name << " is harsh";
            // Music is judged on how it repeats and how quietly it sits, effects on being short
            // and ending near zero. A long or looping sound not marked as music would fall under
            // the effect limits.
            if (sound.music) {
                EXPECT_TRUE(SeamIsSmooth(*clip)) << name;
                EXPECT_LT(s.seamStep, 0.05f) << name;
                EXPECT_LT(s.rms, 0.15f) << name << " should sit under the effects";
            } else {
                EXPECT_LT(clip->seconds(), 2.5f) << name;
                EXPECT_LT(std::abs(clip->samples.back()), 1e-3f) << name << " ends on a click";
            }
        }
        musicCount += sound.music;
    }
    // Adding or removing a music track means changing this number.
    EXPECT_EQ(musicCount, 2);

    // Headless loading skips the synthesis but knows the same names and variants.
    SoundBank names;
    EXPECT_TRUE(names.Load(Resources::Path("sounds"), SoundPcm::Skip).list().empty());
    // The lists must agree before the loop, which dereferences Find in both banks for every name.
    ASSERT_EQ(names.Names(), bank.Names());
    for (auto& name : bank.Names()) {
        EXPECT_EQ(names.Find(name)->clips.size(), bank.Find(name)->clips.size()) << name;
        EXPECT_EQ(names.Find(name)->music, bank.Find(name)->music) << name;
    }

    // DEWDROP_WAV_DIR=/tmp/wav ./dewdrop_tests --gtest_filter=SoundContent.* writes every
    // sound as a WAV file to listen to (music twice over, to hear the seam).
    if (const char* dir = std::getenv("DEWDROP_WAV_DIR")) {
        std::filesystem::create_directories(dir);
        std::printf("%-20s %6s %6s %6s %8s %10s\n", "sound", "peak", "rms", "dc", "seconds",
                    "brightness");
        for (auto& name : bank.Names()) {
            const Sound& sound = *bank.Find(name);
            // The table measures only the first variant of a sound, while the loop below writes a
            // file for every one.
            ClipStats s = Measure(*sound.clips[0]);
            std::printf("%-20s %6.3f %6.3f %6.3f %8.3f %10.0f\n", name.c_str(), s.peak, s.rms, s.dc,
                        sound.clips[0]->seconds(), Brightness(*sound.clips[0]));
            for (size_t i = 0; i < sound.clips.size(); ++i) {
                SoundClip clip = *sound.clips[i];
                if (clip.loop)
                    clip.samples.insert(clip.samples.end(), clip.samples.begin(),
                                        clip.samples.end());
                // Variants are numbered from 1 and only when there are several: a sound X with two
                // clips becomes X_1.wav and X_2.wav, with one clip just X.wav.
                std::string file =
                    name + (sound.clips.size() > 1 ? "_" + std::to_string(i + 1) : "") + ".wav";
                EXPECT_TRUE(WriteWav(std::filesystem::path(dir) / file, clip)) << file;
            }
        }
    }
}
