// The game's audio manager: volumes and mute from the preferences, the once-per-window
// rule of sound effects, music fades and mute, and the volume sliders.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/game_content.h"
#include "chips/chip.h"
#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "level/project_parameters.h"
#include "ui/audio_assistant.h"
#include "ui/ui_assistant.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks the audio manager against a null audio output that records volumes, the current track and
// how often each sound started. Settings are put into the preferences before Start loads the
// scene, and the tests then step the driver to let fades and sound windows pass. Music volume
// reaches the output multiplied by this maximum, while the effects volume is passed on unscaled.
// One test uses a real preferences file to cover a restart, and the last one loads the shipped
// scene.
constexpr float kMusicMax = ProjectParametersData{}.music_volume_max;

// Each test begins with reset audio and empty in-memory preferences, so a stored value is there
// only if the test wrote it.
class AudioAssistantTest : public ::testing::Test {
  protected:
    // Runs once, before the first constructor. The loaded sounds therefore have to survive the
    // Audio::Reset that every test performs.
    static void SetUpTestSuite() { Audio::LoadSounds(Audio::DefaultDir(), SoundPcm::Skip); }

    AudioAssistantTest() {
        Audio::Reset();
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
    }
    ~AudioAssistantTest() override {
        Preferences::DeleteAll();
        Audio::Reset();
    }

    // Loads a scene with the manager and an inactive slider. Preferences meant to be restored must
    // be written before this call. The result is a borrowed pointer, and it is null if no manager
    // came up.
    AudioAssistant* Start() {
        ContentErrors errors;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a pointer.
        EXPECT_TRUE(driver.LoadSceneText(R"({"objects": [
            {"name": "Audio", "components": [{"type": "AudioAssistant"}]},
            {"name": "MusicSlider", "active": false, "components": [
                {"type": "Slider"}, {"type": "AudioControl", "action": "ChangeMusicVolume"},
                {"type": "SliderValueFromMemory", "key": "Music Volume"}]}]})",
                                         errors))
            << errors.ToString();
        return AudioAssistant::main.get();
    }
    NullAudio& out() { return *Audio::null(); }
    // Plays the music and lets its fade finish.
    void Settle() { driver.StepSeconds(0.7f); }

    headless::Driver driver{1};
};

// With nothing stored, music starts at half of its maximum and effects at full. Both keys must
// then exist, so the defaults are saved and not just assumed.
TEST_F(AudioAssistantTest, FreshStoreGivesPleasantDefaultsAndWritesThem) {
    AudioAssistant* audio = Start();
    ASSERT_TRUE(audio);
    EXPECT_FLOAT_EQ(out().musicVolume, 0.5f * kMusicMax);
    EXPECT_FLOAT_EQ(out().effectsVolume, 1.0f);
    EXPECT_FALSE(audio->mute);
    EXPECT_TRUE(Preferences::Has("Music Volume"));
    EXPECT_TRUE(Preferences::Has("SFX Volume"));
    EXPECT_FALSE(out().muted);  // the music's mute never silences the effects
}

TEST_F(AudioAssistantTest, StoredSettingsAreRestored) {
    Preferences::SetFloat("Music Volume", 0.25f);
    Preferences::SetFloat("SFX Volume", 0.75f);
    Preferences::SetInt("Mute", 1);
    AudioAssistant* audio = Start();
    // Mute does not lower this value: the output still reports the restored 0.25 of the maximum,
    // although the music is muted.
    EXPECT_FLOAT_EQ(out().musicVolume, 0.25f * kMusicMax);
    EXPECT_FLOAT_EQ(out().effectsVolume, 0.75f);
    EXPECT_TRUE(audio->mute);

    audio->PlayMusic("MapTheme");
    Settle();
    EXPECT_EQ(out().music, "");  // muted: the track is remembered, not played
    EXPECT_EQ(audio->currentTrack, "MapTheme");
}

// Ten requests in one frame must give one start, and a different sound has a window of its own.
// The unknown name is there to show that the call copes with it.
TEST_F(AudioAssistantTest, ASoundStartsOncePerWindow) {
    Start();
    driver.Step();
    for (int i = 0; i < 10; ++i)
        AudioAssistant::Shot("ChipCrush");
    AudioAssistant::Shot("BlockHit");
    AudioAssistant::Shot("NoSuchSound");
    EXPECT_EQ(out().Count("ChipCrush"), 1);
    EXPECT_EQ(out().Count("BlockHit"), 1);

    driver.Step();  // 1/60 s later: still the same window
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(out().Count("ChipCrush"), 1);

    // About 0.067 s have now passed since the first start, 1/60 + 0.05, and the sound may start
    // again. The window is therefore longer than one frame but over by this point.
    driver.StepSeconds(0.05f);
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(out().Count("ChipCrush"), 2);
}

TEST_F(AudioAssistantTest, ChipsAndButtonsPlayThroughTheWindow) {
    Start();
    // The manager installs these hooks when the scene starts. They are checked first because an
    // empty hook cannot be called.
    ASSERT_TRUE(Chip::onSoundShot);
    Chip::onSoundShot("ChipHit");
    Chip::onSoundShot("ChipHit");
    ASSERT_TRUE(Button::playSound);
    Button::playSound("UIButton");
    EXPECT_EQ(out().Count("ChipHit"), 1);
    EXPECT_EQ(out().Count("UIButton"), 1);
}

TEST_F(AudioAssistantTest, MusicFadesBetweenTracksAndMuteFadesItOutAndBack) {
    AudioAssistant* audio = Start();
    const float full = 0.5f * kMusicMax;
    audio->PlayMusic("MapTheme");
    Settle();
    EXPECT_EQ(out().music, "MapTheme");
    EXPECT_FLOAT_EQ(out().musicVolume, full);

    audio->PlayMusic("FieldTheme");
    // At 0.15 s the old track is still playing at a reduced volume. The new one starts only after
    // the fade out, and the 0.7 s of Settle cover the rest of the change.
    driver.StepSeconds(0.15f);
    EXPECT_EQ(out().music, "MapTheme");  // still fading out
    EXPECT_LT(out().musicVolume, full);
    Settle();
    EXPECT_EQ(out().music, "FieldTheme");
    EXPECT_FLOAT_EQ(out().musicVolume, full);

    audio->MuteButton();
    EXPECT_EQ(Preferences::GetInt("Mute"), 1);
    Settle();
    EXPECT_EQ(out().music, "");
    // Muting empties the output but keeps the track name, which is how the second press knows what
    // to resume.
    EXPECT_EQ(audio->currentTrack, "FieldTheme");

    audio->MuteButton();
    // Short enough to catch the fade in: the track is already back, but its volume is still below
    // full.
    driver.StepSeconds(0.1f);
    EXPECT_EQ(out().music, "FieldTheme");
    EXPECT_LT(out().musicVolume, full);  // rising from silence
    Settle();
    EXPECT_FLOAT_EQ(out().musicVolume, full);

    // An unknown track must end in silence and not leave the previous one playing.
    audio->PlayMusic("NoSuchTrack");
    Settle();
    EXPECT_EQ(out().music, "");
}

TEST_F(AudioAssistantTest, VolumeSliderShowsTheStoredValueAndChangesTheVolume) {
    Preferences::SetFloat("Music Volume", 0.3f);
    Start();
    GameObject* o = nullptr;
    // Goes through the scene's own object list, which includes the slider although it is inactive.
    for (GameObject* each : driver.scene().objects())
        if (each->name == "MusicSlider") o = each;
    ASSERT_TRUE(o);
    // Activation is the step under test: the slider takes its value from the stored preference
    // when it wakes.
    o->SetActive(true);
    auto* slider = o->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value, 0.3f);

    // The raw 0.8 goes into the preferences, while the output gets 0.8 times the music maximum.
    // Storing the scaled value would shrink it at each restart.
    slider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music Volume"), 0.8f);
    EXPECT_FLOAT_EQ(out().musicVolume, 0.8f * kMusicMax);
}

// Does not use the fixture, so it loads the sounds itself and cleans up after itself. Each inner
// block stands for one run of the game, and the driver is destroyed at the end of its block.
TEST(AudioSettings, PersistAcrossRestarts) {
    Audio::LoadSounds(Audio::DefaultDir(), SoundPcm::Skip);
    // The process id keeps test processes running at the same time from sharing a file.
    fs::path dir = fs::temp_directory_path() / ("dewdrop_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / Preferences::fileName;
    const char* scene =
        R"({"objects": [{"name": "Audio", "components": [{"type": "AudioAssistant"}]}]})";
    {
        Preferences::Open(file);
        headless::Driver driver(1);
        ContentErrors errors;
        ASSERT_TRUE(driver.LoadSceneText(scene, errors)) << errors.ToString();
        AudioAssistant::main->MuteButton();  // saved at once
        AudioAssistant::main->ChangeMusicVolume(0.2f);
        AudioAssistant::main->ChangeSFXVolume(0.6f);
    }  // the game closes without another page change
    // Moves away from the file between the two runs, so the second has to read its values back
    // from disk.
    Preferences::OpenInMemory();
    {
        Preferences::Open(file);
        // Resets the output so that the volumes checked below cannot be left over from the first
        // run.
        Audio::Reset();
        headless::Driver driver(1);
        ContentErrors errors;
        ASSERT_TRUE(driver.LoadSceneText(scene, errors)) << errors.ToString();
        EXPECT_FLOAT_EQ(Audio::null()->musicVolume, 0.2f * kMusicMax);
        EXPECT_FLOAT_EQ(Audio::null()->effectsVolume, 0.6f);
        EXPECT_TRUE(AudioAssistant::main->mute);
    }
    // Leaves the file before its directory is removed, and gives later tests an in-memory store
    // again.
    Preferences::OpenInMemory();
    fs::remove_all(dir);
    Audio::Reset();
}

}  // namespace

// The shipped game scene: the map's music starts with the first page, and the pause
// popup's music and effects buttons mute them and swap their icons.
TEST_F(AudioAssistantTest, TheGameScenePlaysTheMapThemeAndItsMusicButtonMutes) {
    ContentErrors errors;
    // The content has to be loaded before the scene, which is opened by its number from it.
    app::LoadGameContent(errors, false);
    ASSERT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
    Settle();
    EXPECT_EQ(out().music, "MapTheme");

    ASSERT_TRUE(UIAssistant::main);
    UIAssistant::main->ShowPage("Pause", true);
    GameObject* music = driver.scene().Find("Canvas/Pages/Pause/Window/Music");
    ASSERT_TRUE(music);
    GameObject* iconObject = driver.scene().Find("Canvas/Pages/Pause/Window/Music/Icon");
    ASSERT_TRUE(iconObject);
    auto* icon = iconObject->GetComponent<Image>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->sprite, "icon_music");
    music->GetComponent<Button>()->Click();
    Settle();
    EXPECT_EQ(out().music, "");
    EXPECT_EQ(icon->sprite, "icon_music_off");
    EXPECT_EQ(Preferences::GetInt("Mute"), 1);

    // Its effects button silences the effects and brings them back at the volume they had.
    AudioAssistant::main->ChangeSFXVolume(0.4f);
    GameObject* sound = driver.scene().Find("Canvas/Pages/Pause/Window/Sound");
    ASSERT_TRUE(sound);
    auto* soundIcon =
        driver.scene().Find("Canvas/Pages/Pause/Window/Sound/Icon")->GetComponent<Image>();
    // The first click must silence the effects and the second restore 0.4.
    for (float expected : {0.0f, 0.4f}) {
        sound->GetComponent<Button>()->Click();
        EXPECT_FLOAT_EQ(out().effectsVolume, expected);
        // The stored volume itself becomes 0 while silenced, so the 0.4 that comes back must have
        // been kept somewhere else than under this key.
        EXPECT_FLOAT_EQ(Preferences::GetFloat("SFX Volume"), expected);
        EXPECT_EQ(soundIcon->sprite, expected == 0 ? "icon_sound_off" : "icon_sound");
    }
    EXPECT_EQ(Preferences::GetInt("Mute"), 1) << "the music stays muted";
}
