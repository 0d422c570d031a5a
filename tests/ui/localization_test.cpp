// The phrase book: how language files are read, which language the game starts in, the
// language menu's switch, and what `dewdrop check` says about language files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/check.h"
#include "app/game_content.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/log.h"
#include "engine/platform/services.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "progression/item_counter.h"
#include "ui/dina_label.h"
#include "ui/languages_dropdown_menu.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ParseCase {
    const char* what;
    const char* xml;
    // The whole table expected, so a phrase that should have been ignored makes the comparison
    // fail.
    LocalizationAssistant::Phrases expected;
};

// Attribute names carry no meaning: text="Play" key="play_button" gives the key "Play" with the
// phrase "play_button". A third attribute is ignored. Input that can't be read gives an empty
// table.
TEST(PhraseFile, IsReadByAttributeOrderWithLaterPhrasesWinning) {
    const ParseCase cases[] = {
        {"first attribute is the key, whatever the names",
         R"(<any><phrase text="Play" key="play_button"/></any>)",
         {{"Play", "play_button"}}},
        {"later duplicate wins",
         R"(<r><phrase k="a" v="1"/><phrase k="a" v="2"/></r>)",
         {{"a", "2"}}},
        {"other children, deeper phrases and comments are ignored",
         R"(<r><!-- <phrase k="c" v="x"/> --><note k="n" v="x"/>
               <group><phrase k="deep" v="x"/></group><phrase k="top" v="ok"/></r>)",
         {{"top", "ok"}}},
        {"a phrase with fewer than two attributes is skipped",
         R"(<r><phrase k="only"/><phrase k="b" v="B" extra="x"/></r>)",
         {{"b", "B"}}},
        {"Cyrillic text", R"(<r><phrase k="pause" v="Пауза"/></r>)", {{"pause", "Пауза"}}},
        {"not XML at all", "<r><phrase k=", {}},
        {"empty text", "", {}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(LocalizationAssistant::Parse(c.xml), c.expected) << c.what;
}

// A repeated key and a phrase with one attribute are warnings, which hasErrors doesn't count; a
// file that isn't well-formed is an error.
TEST(PhraseFile, ProblemsAreReportedForTheChecker) {
    ContentErrors problems("x.xml");
    LocalizationAssistant::Parse(R"(<r>
<phrase k="a" v="1"/>
<phrase k="a" v="2"/>
<phrase k="lonely"/>
</r>)",
                                 &problems);
    ASSERT_EQ(problems.list().size(), 2u) << problems.ToString();
    EXPECT_FALSE(problems.hasErrors());
    EXPECT_EQ(problems.list()[0].where, "3:1");
    EXPECT_EQ(problems.list()[1].where, "4:1");

    ContentErrors broken("x.xml");
    LocalizationAssistant::Parse("<r>", &broken);
    EXPECT_TRUE(broken.hasErrors());
}

TEST(PhraseFile, ShippedLanguagesLoadAndAMissingLanguageIsEmpty) {
    auto english = LocalizationAssistant::Load(SystemLanguage::English);
    auto russian = LocalizationAssistant::Load(SystemLanguage::Russian);
    EXPECT_EQ(english["pause_title"], "Paused");
    EXPECT_EQ(russian["pause_title"], "Пауза");
    // Equal sizes catch a key that was added to one language only.
    EXPECT_EQ(english.size(), russian.size());
    // A language without a file gives an empty table and no failure.
    EXPECT_TRUE(LocalizationAssistant::Load(SystemLanguage::German).empty());
}

// A scene with the phrase book as authored in the game scene; the device's language and
// the stored choice are set per test.
class LocalizationTest : public ::testing::Test {
  protected:
    LocalizationTest() {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        auto d = std::make_unique<DeviceDouble>();
        // Kept so that tests can set the language after the platform has taken ownership. It is
        // valid until the destructor installs the desktop services.
        device = d.get();
        Platform::Install(std::move(d));
    }
    ~LocalizationTest() override {
        Platform::InstallDesktop();
        Preferences::DeleteAll();
    }

    // Loads a scene with just the phrase book. The fields are pasted into its JSON after a comma,
    // so they must be at least one complete field without a leading comma. Each call replaces the
    // scene, and with it the phrase book returned before.
    LocalizationAssistant* Start(const std::string& fields) {
        ContentErrors errors;
        EXPECT_TRUE(driver.LoadSceneText(R"({"objects": [{"name": "Managers", "components": [
            {"type": "LocalizationAssistant", )" +
                                             fields + R"(}]}]})",
                                         errors))
            << errors.ToString();
        return LocalizationAssistant::main.get();
    }

    DeviceDouble* device = nullptr;
    headless::Driver driver{1};
};

struct StartCase {
    const char* what;
    const char* stored;  // "" none
    const char* device;
    // JSON fields handed to Start, at least the list of languages offered.
    const char* fields;
    SystemLanguage expected;
};

// The order of choice is the stored name if it is a language, then the device's language if
// offered, then English if offered, then the first in the list. With the device switched off as a
// source, default_language takes its place.
TEST_F(LocalizationTest, StartLanguageFollowsChoiceThenDeviceThenFallbacks) {
    const StartCase cases[] = {
        {"device language not offered: English", "", "German",
         R"("languages": ["English", "Russian"])", SystemLanguage::English},
        {"neither device language nor English offered: the first offered", "", "German",
         R"("languages": ["Russian"])", SystemLanguage::Russian},
        {"device language offered", "", "Russian", R"("languages": ["English", "Russian"])",
         SystemLanguage::Russian},
        {"stored choice wins over the device", "Russian", "German",
         R"("languages": ["English", "Russian"])", SystemLanguage::Russian},
        {"a stored name that is no language counts as no choice", "Klingon", "Russian",
         R"("languages": ["English", "Russian"])", SystemLanguage::Russian},
        {"device language not wanted: the default", "", "English",
         R"("languages": ["English", "Russian"], "use_system_language_by_default": false,
            "default_language": "Russian")",
         SystemLanguage::Russian},
    };
    for (const StartCase& c : cases) {
        // Each start stores the language it settled on. Without this wipe, the next row would find
        // it as the player's choice and never get to the device.
        Preferences::DeleteAll();
        // For an empty entry the key is left out altogether, as on a first start.
        if (*c.stored) Preferences::SetString("Language", c.stored);
        device->language = c.device;
        LocalizationAssistant* l = Start(c.fields);
        ASSERT_TRUE(l) << c.what;
        EXPECT_EQ(l->current_language, c.expected) << c.what;
        // The result is written back, so the unusable "Klingon" is replaced by "Russian" in the
        // store.
        EXPECT_EQ(Preferences::GetString("Language"),
                  LocalizationAssistant::LanguageName(c.expected))
            << c.what;
        // Shows that the phrases were loaded too and not only the language's name set.
        EXPECT_EQ((*l)["pause_title"], c.expected == SystemLanguage::Russian ? "Пауза" : "Paused")
            << c.what;
    }
}

// Looking up a missing key adds it to the table with itself as the phrase. The lookup returns a
// reference, so the entry can then be assigned, and the static Phrase reads the same table.
TEST_F(LocalizationTest, AMissingKeyReadsAsItselfAndStaysInTheTable) {
    LocalizationAssistant* l = Start(R"("languages": ["English"])");
    l->phrases.erase("item_seed_name");
    EXPECT_EQ((*l)["item_seed_name"], "item_seed_name");
    EXPECT_EQ(l->phrases.count("item_seed_name"), 1u);
    (*l)["item_seed_name"] = "Seeds";
    EXPECT_EQ(LocalizationAssistant::Phrase("item_seed_name"), "Seeds");
}

TEST_F(LocalizationTest, TheLanguageMenuSwitchesEveryLabel) {
    device->language = "English";
    ContentErrors errors;
    ASSERT_TRUE(driver.LoadSceneText(R"({"objects": [
        {"name": "Managers", "components": [
            {"type": "LocalizationAssistant", "languages": ["English", "Russian"]}]},
        {"name": "Menu", "components": [
            {"type": "Dropdown"}, {"type": "LanguagesDropdownMenu"}]},
        {"name": "Title", "components": [
            {"type": "Text"}, {"type": "DinaLabel", "localized": true, "key": "pause_title"}]}
    ]})",
                                     errors))
        << errors.ToString();
    LocalizationAssistant* l = LocalizationAssistant::main.get();
    auto* menu = driver.scene().Find("Menu")->GetComponent<Dropdown>();
    auto* title = driver.scene().Find("Title")->GetComponent<Text>();
    // The menu fills itself from the languages offered, in their order, so index 0 is English and
    // index 1 Russian.
    ASSERT_EQ(menu->options.size(), 2u);
    EXPECT_EQ(menu->options[1].text, "Russian");
    EXPECT_EQ(menu->value, 0);
    EXPECT_EQ(title->text, "Paused");
    (*l)["only_in_english"] = "Hello";

    // No frame is run after this: the stored choice, the phrases and the drawn label must all have
    // changed by the time the call returns.
    menu->SetValue(1);

    EXPECT_EQ(l->current_language, SystemLanguage::Russian);
    EXPECT_EQ(Preferences::GetString("Language"), "Russian");
    EXPECT_EQ(title->text, "Пауза");
    // The phrase added above is gone, because a switch replaces the table and doesn't merge into
    // it. The missing key then reads as itself.
    EXPECT_EQ((*l)["only_in_english"], "only_in_english");
}

// `dewdrop check` on a folder of language files.
class LanguageCheckTest : public ::testing::Test {
  protected:
    LanguageCheckTest() {
        // The process id in the name keeps test runs that go on at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("dewdrop_lang_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // If nothing checks this folder the pointer stays null, which is why each test asserts on
        // it first.
        for (auto& c : app::ContentCheckers())
            if (c.folder == "languages") checker = &c;
    }
    ~LanguageCheckTest() override { fs::remove_all(dir); }

    // A copy of the shipped English file without the phrases named.
    void WriteWithout(const std::string& name, std::initializer_list<std::string> dropped) {
        std::ifstream in(Resources::Path("languages/English.xml"));
        std::ofstream out(dir / (name + ".xml"));
        for (std::string line; std::getline(in, line);) {
            bool drop = false;
            // Works line by line, so it relies on the shipped file having one phrase per line. The
            // quotes around the key keep "full" from matching inside a longer key.
            for (auto& key : dropped)
                drop |= line.find("\"" + key + "\"") != std::string::npos;
            if (!drop) out << line << "\n";
        }
    }
    // The name goes along with the path because the checker is told separately which language the
    // file stands for.
    ContentErrors Check(const std::string& name) {
        return checker->check(dir / (name + ".xml"), name);
    }

    fs::path dir;
    const app::ContentChecker* checker = nullptr;
};

TEST_F(LanguageCheckTest, ShippedLanguagesAreComplete) {
    ASSERT_TRUE(checker);
    for (const char* name : {"English", "Russian"}) {
        ContentErrors found =
            checker->check(Resources::Path(std::string("languages/") + name + ".xml"), name);
        EXPECT_TRUE(found.list().empty()) << found.ToString();
    }
}

TEST_F(LanguageCheckTest, ListsKeysALanguageLacksAndKeysNoFileDefines) {
    ASSERT_TRUE(checker);
    // Both files are written before either is checked, because a key's severity depends on what
    // the other files in the folder define.
    WriteWithout("English", {"full"});
    WriteWithout("Russian", {"full", "pause_title", "targetmodename_Jam"});

    // Only "full" is missing here. No file in the folder has it, so it is an error and not a
    // warning.
    ContentErrors english = Check("English");
    ASSERT_EQ(english.list().size(), 1u) << english.ToString();
    EXPECT_FALSE(english.list()[0].warning);
    EXPECT_NE(english.list()[0].reason.find("\"full\""), std::string::npos);

    ContentErrors russian = Check("Russian");
    // "full" is an error again, while "pause_title" and "targetmodename_Jam" exist in the English
    // file and so count as warnings: three findings, two of them warnings.
    EXPECT_EQ(russian.list().size(), 3u) << russian.ToString();
    int warnings = 0;
    for (auto& e : russian.list())
        warnings += e.warning;
    EXPECT_EQ(warnings, 2) << russian.ToString();
}

}  // namespace

// The shipped game scene speaks the device's language on every page and switches at once.
TEST_F(LocalizationTest, TheGameSpeaksTheDeviceLanguageUntilThePlayerPicksAnother) {
    // Set before the scene loads, since the phrase book picks its language when it starts.
    device->language = "Russian";
    ContentErrors errors;
    app::LoadGameContent(errors, false);
    ASSERT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
    driver.Step();
    // A missing object gives a text that names the path, so the failed comparison says what wasn't
    // found.
    auto textOf = [&](const char* path) {
        GameObject* o = driver.scene().Find(path);
        return o ? o->GetComponent<Text>()->text : std::string("(no ") + path + ")";
    };
    const char* title = "Canvas/Pages/LevelListPanel/Store/Label";
    EXPECT_EQ(textOf(title), "Магазин");

    ASSERT_TRUE(UIAssistant::main);
    UIAssistant::main->ShowPage("Settings", true);
    GameObject* menu = driver.scene().Find("Canvas/Pages/Settings/Window/Language");
    ASSERT_TRUE(menu);
    // The menu must open on the language in use, which is second in the list, and not on its first
    // entry.
    EXPECT_EQ(menu->GetComponent<Dropdown>()->value, 1);
    menu->GetComponent<Dropdown>()->SetValue(0);
    // This label belongs to the map page while Settings is the page shown, and no frame is run in
    // between, so the switch has to reach it at once.
    EXPECT_EQ(textOf(title), "Store");
    EXPECT_EQ(Preferences::GetString("Language"), "English");
}
