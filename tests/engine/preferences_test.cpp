// The preference store: typed values, round trips through the file, falling back to the
// previous copy when the file is damaged, and saves that survive being killed at any moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/resources.h"

using engine::Preferences;
namespace fs = std::filesystem;

namespace {

// Gives a test its own temporary folder, points the store at a file in it and gathers the warnings
// the store logs. Tests set values, save, sometimes damage or replace the file or its backup by
// hand, then load again and compare the values, the warnings and the load report. The store is
// reached through static calls and so is shared between tests: SetUp has to open it on the new
// folder, and TearDown has to detach it before that folder goes. Numbered generations show which
// save a loaded state came from.
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters in place, so the pattern has to be
        // a mutable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "dewdrop-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        file = dir / Preferences::fileName;
        engine::Log::SetEcho(false);
        listener = engine::Log::AddListener([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Warning) warnings.push_back(m);
        });
        // Opened after the listener is added, so a warning logged while opening is caught too. A
        // missing file with no backup logs none, which the tests that count warnings rely on.
        Preferences::Open(file);
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        engine::Log::RemoveListener(listener);
        engine::Log::SetEcho(true);
        // Takes the store off the file before its folder is deleted, so the next test does not
        // inherit a path that no longer exists.
        Preferences::OpenInMemory();
        fs::remove_all(dir);
    }

    // Simulates a restart: going through the in-memory store drops unsaved values, so what is read
    // afterwards can only come from the disk.
    void Reopen() {
        Preferences::OpenInMemory();
        Preferences::Open(file);
    }
    // A recognisable state: every key holds `generation`.
    static void WriteGeneration(int generation) {
        Preferences::SetInt("level", generation);
        // Quarters are exact in binary, so the value survives as written: generation 3 gives 0.75.
        Preferences::SetFloat("volume", static_cast<float>(generation) / 4);
        Preferences::SetString("name", "player " + std::to_string(generation));
    }
    // Takes the generation from "level" and checks the other two keys against it, so a mix of two
    // saves fails. An empty store fails as well: g becomes -1, and neither the fallback volume -1
    // equals -0.25 nor the empty name equals "player -1".
    static int ReadGeneration() {
        int g = Preferences::GetInt("level", -1);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("volume", -1), static_cast<float>(g) / 4);
        EXPECT_EQ(Preferences::GetString("name"), "player " + std::to_string(g));
        return g;
    }
    // A file that cannot be read counts as empty here, so comparisons of bytes should be paired
    // with a check that the content is really there.
    std::string Bytes(const fs::path& p) { return engine::Resources::ReadFile(p).value_or(""); }
    void Overwrite(const fs::path& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller reopens the store.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir, file;
    // Grows over the whole test; a test that counts the warnings of one load clears it just before
    // that load.
    std::vector<std::string> warnings;
    int listener = 0;
};

}  // namespace

// Reading a key with the getter of another type gives the caller's fallback, never a converted
// value. The fallbacks are chosen to differ from what a conversion would give, such as -1 for the
// integer 1.
TEST_F(PreferencesTest, ValuesKeepTheirTypes) {
    Preferences::SetFloat("Music Volume", 0.5f);
    Preferences::SetInt("Mute", 1);
    Preferences::SetString("Language", "English");
    EXPECT_TRUE(Preferences::Has("Music Volume"));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music Volume"), 0.5f);
    EXPECT_EQ(Preferences::GetInt("Music Volume", -1), -1);  // a float key is no integer
    EXPECT_EQ(Preferences::GetString("Music Volume", "none"), "none");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Mute", -1), -1);  // nor an integer a float
    EXPECT_EQ(Preferences::GetInt("Language", 9), 9);
    EXPECT_EQ(Preferences::GetString("Language"), "English");

    Preferences::SetInt("Music Volume", 3);  // a setter replaces the type
    EXPECT_EQ(Preferences::GetInt("Music Volume"), 3);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music Volume", -1), -1);

    EXPECT_FALSE(Preferences::Has("Rated"));
    // Without a fallback argument a missing key reads as 0 or as the empty string, so only Has
    // tells it from a stored one.
    EXPECT_EQ(Preferences::GetInt("Rated"), 0);
    EXPECT_EQ(Preferences::GetString("Rated"), "");
    Preferences::DeleteKey("Mute");
    EXPECT_FALSE(Preferences::Has("Mute"));
    // "Music Volume" was set first but is listed second, so the keys do not come in the order they
    // were first added.
    EXPECT_EQ(Preferences::Keys(), (std::vector<std::string>{"Language", "Music Volume"}));
    Preferences::DeleteAll();
    EXPECT_TRUE(Preferences::Keys().empty());
}

TEST_F(PreferencesTest, EverythingComesBackExactlyAfterSaving) {
    // The explicit length keeps the bytes after the NUL; built from the literal alone the string
    // would end at "a".
    const std::string nul("a\0b", 3);
    Preferences::SetString("Language", "Русский");
    Preferences::SetString("🌼 key", "honey 🍯 and bees 🐝");
    Preferences::SetString("", "the empty key");
    Preferences::SetString("quotes \" back\\slash\nnew line\ttab", nul);
    // These bytes are not valid UTF-8: 0xff never occurs in it, c0 af is an overlong slash and ed
    // a0 80 encodes a surrogate. They must come back byte for byte, not replaced or rejected.
    Preferences::SetString("not text \xff\xfe",
                           "overlong \xc0\xaf and lone surrogate \xed\xa0\x80");
    Preferences::SetString("Profile_inventory", "life:5;seed:120;spin:1");
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetInt("max", std::numeric_limits<int>::max());
    // Values that a careless text form would change: the sign of zero, the smallest denormal, both
    // ends of the range. 16777217 is 2^24 + 1, which a float cannot hold, so the array already
    // contains 16777216 and that is what must return.
    const float floats[] = {0.1f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            16777217.0f,
                            0.3333333f};
    for (size_t i = 0; i < std::size(floats); ++i)
        Preferences::SetFloat("float " + std::to_string(i), floats[i]);
    Preferences::SetFloat("inf", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    auto keys = Preferences::Keys();
    ASSERT_TRUE(Preferences::Save());

    Reopen();
    EXPECT_EQ(Preferences::Keys(), keys);
    EXPECT_EQ(Preferences::GetString("Language"), "Русский");
    EXPECT_EQ(Preferences::GetString("🌼 key"), "honey 🍯 and bees 🐝");
    EXPECT_EQ(Preferences::GetString(""), "the empty key");
    EXPECT_EQ(Preferences::GetString("quotes \" back\\slash\nnew line\ttab"), nul);
    EXPECT_EQ(Preferences::GetString("not text \xff\xfe"),
              "overlong \xc0\xaf and lone surrogate \xed\xa0\x80");
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int>::max());
    for (size_t i = 0; i < std::size(floats); ++i) {
        float back = Preferences::GetFloat("float " + std::to_string(i), 42);
        // -0.0f == 0.0f is true, so the comparison below would not notice a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << i;
        EXPECT_EQ(back, floats[i]) << i;
    }
    EXPECT_EQ(Preferences::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so it needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PreferencesTest, RandomBytesRoundTrip) {
    // A fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 24);
    std::map<std::string, std::string> written;
    for (int i = 0; i < 300; ++i) {
        std::string key, value;
        for (int n = length(rng); n > 0; --n)
            key += static_cast<char>(byte(rng));
        for (int n = length(rng); n > 0; --n)
            value += static_cast<char>(byte(rng));
        // Keys can repeat, above all the empty one, since a length of 0 is possible. The map keeps
        // the last value just as the store should, which is why sizes are compared with the map
        // and not with 300.
        written[key] = value;
        Preferences::SetString(key, value);
    }
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    ASSERT_EQ(Preferences::Keys().size(), written.size());
    for (const auto& [key, value] : written)
        ASSERT_EQ(Preferences::GetString(key, "?"), value);
}

TEST_F(PreferencesTest, ChangesStayInMemoryUntilSaved) {
    Preferences::SetInt("FirstPass", 1);
    Reopen();
    EXPECT_FALSE(Preferences::Has("FirstPass"));
    EXPECT_FALSE(fs::exists(file));

    // Opening below folders that do not exist is allowed; they are only needed once something is
    // saved.
    Preferences::Open(dir / "deeper" / "still" / Preferences::fileName);
    Preferences::SetInt("FirstPass", 1);
    ASSERT_TRUE(Preferences::Save());  // makes the data folder
    Preferences::OpenInMemory();
    Preferences::Open(dir / "deeper" / "still" / Preferences::fileName);
    EXPECT_EQ(Preferences::GetInt("FirstPass"), 1);
}

TEST_F(PreferencesTest, InMemoryStoreWritesNothing) {
    Preferences::OpenInMemory();
    EXPECT_TRUE(Preferences::file().empty());
    Preferences::SetInt("GDPR", 3);
    // Saving with no file behind the store counts as success, so callers need no special case for
    // it.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("GDPR"), 3);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PreferencesTest, EachSaveKeepsThePreviousStateAsTheBackup) {
    WriteGeneration(1);
    ASSERT_TRUE(Preferences::Save());
    // The first save has nothing to replace, so there is no backup yet.
    EXPECT_FALSE(fs::exists(Preferences::BackupFile(file)));
    WriteGeneration(2);
    ASSERT_TRUE(Preferences::Save());
    // The backup holds generation 1 at this point; after the third save it must hold generation 2,
    // so its bytes have to differ.
    std::string first = Bytes(Preferences::BackupFile(file));
    WriteGeneration(3);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_NE(Bytes(Preferences::BackupFile(file)), first);

    Preferences::OpenInMemory();
    // Opens the backup as if it were the store itself, which reads its content directly. Nothing
    // is saved while it is open, so the rotation is not disturbed.
    Preferences::Open(Preferences::BackupFile(file));
    EXPECT_EQ(ReadGeneration(), 2);
    Reopen();
    EXPECT_EQ(ReadGeneration(), 3);
    // The generation before the backup is kept too; nothing else is left behind.
    auto backups = Preferences::BackupFiles(file);
    Preferences::OpenInMemory();
    Preferences::Open(backups[1]);
    EXPECT_EQ(ReadGeneration(), 1);
    // Three saves fill the main file (3) and two backups (2 and 1); the third backup name is still
    // unused.
    EXPECT_FALSE(fs::exists(backups[2]));
    // The main file and its two backups make 3, so a staging file left behind by a save would show
    // up here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(PreferencesTest, ADamagedFileFallsBackToThePreviousCopy) {
    WriteGeneration(1);
    ASSERT_TRUE(Preferences::Save());
    WriteGeneration(2);
    ASSERT_TRUE(Preferences::Save());
    const std::string good = Bytes(file);
    ASSERT_GT(good.size(), 60u);

    // Damage that leaves no entry of the file readable: everything comes from the copy.
    struct Damage {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"not a store", "{\"level\": 2}"},
        {"zeros", std::string(good.size(), '\0')},
    };
    // Nothing is saved inside the loop, so the backup stays at generation 1 and each kind of
    // damage starts from the same state.
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        Overwrite(file, d.bytes);
        warnings.clear();
        Reopen();
        EXPECT_EQ(ReadGeneration(), 1);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("previous copy"), std::string::npos) << warnings[0];
        // The report says Repaired although generation 2 itself is gone: the copy supplied a full
        // set of entries.
        EXPECT_EQ(Preferences::lastLoad().state, Preferences::LoadReport::State::Repaired);
    }
}

// Every byte of a small saved store is damaged in turn, one at a time: at most the entry
// the byte lies in is lost (none while a backup holds it), the damaged file is kept aside
// unchanged, and the report says what happened so the game can tell the player.
TEST_F(PreferencesTest, EachDamagedByteCostsAtMostItsOwnEntry) {
    auto state = [] {
        Preferences::SetString("Profile_inventory", "life:5;seed:120;spin:1");
        Preferences::SetInt("Profile_current_level", 7);
        Preferences::SetString("Profile_score", "1:1520;2:3400");
        Preferences::SetFloat("Music Volume", 0.5f);
    };
    const std::vector<std::string> keys = {"Music Volume", "Profile_current_level",
                                           "Profile_inventory", "Profile_score"};
    // Counts the entries that no longer read as written. A missing key gives 0 or an empty string,
    // which differs from all four values, so lost and altered entries both count.
    auto lostKeys = [&] {
        int lost = 0;
        lost += Preferences::GetString("Profile_inventory") != "life:5;seed:120;spin:1";
        lost += Preferences::GetInt("Profile_current_level") != 7;
        lost += Preferences::GetString("Profile_score") != "1:1520;2:3400";
        lost += Preferences::GetFloat("Music Volume") != 0.5f;
        return lost;
    };
    for (bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        // Clears out the backups of the previous round as well; otherwise the round without a
        // backup could be repaired from one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Preferences::Open(file);
        state();
        ASSERT_TRUE(Preferences::Save());
        // Saving the same state again moves the first file to the backup, so both hold equal
        // entries and any damaged one can be recovered in full.
        if (withBackup) {
            ASSERT_TRUE(Preferences::Save());
        }
        const std::string good = Bytes(file);
        for (size_t at = 0; at < good.size(); ++at) {
            // Flipping one low bit often leaves text that still parses: 0x01 turns '7' into '6',
            // and 0x20 changes the case of a letter. Such damage can only be noticed by a check
            // over the content, not by a syntax error.
            for (unsigned char flip : {0x01, 0x20}) {
                std::string bad = good;
                bad[at] = static_cast<char>(bad[at] ^ flip);
                Overwrite(file, bad);
                warnings.clear();
                Reopen();
                SCOPED_TRACE("byte " + std::to_string(at) + " ('" + good.substr(at, 1) + "')");
                int lost = lostKeys();
                EXPECT_LE(lost, withBackup ? 0 : 1);
                const auto& report = Preferences::lastLoad();
                // No flipped byte may pass unnoticed, not even one in the header or between
                // entries where no value changes.
                ASSERT_NE(report.state, Preferences::LoadReport::State::Clean);
                // Lost is reported exactly when an entry is really missing; damage that cost
                // nothing must not alarm the player.
                EXPECT_EQ(report.state == Preferences::LoadReport::State::Lost, lost > 0);
                ASSERT_FALSE(report.keptAside.empty());
                EXPECT_EQ(Bytes(report.keptAside), bad);
                // Removed so that the next round does not start with this copy in the folder;
                // there are two rounds for every byte.
                fs::remove(report.keptAside);
                EXPECT_EQ(warnings.size(), 1u);
            }
        }
    }
}

// A store written by the earlier format (one checksum over the whole list) still opens.
TEST_F(PreferencesTest, TheEarlierFormatStillReads) {
    // One entry to a line, as type tag, key and value: "i" for the integer, "s" for the string.
    std::string body =
        "[\n[\"i\",\"Profile_current_level\",4],\n[\"s\",\"Profile_inventory\",\"seed:7\"]\n]\n";
    // The 64-bit FNV-1a hash of the body, which xors each byte in before multiplying. It is
    // computed here by hand so the test does not depend on the store still being able to write
    // this format.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : body) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char header[128];
    // The header line carries the format number 1, the hash as 16 hex digits and the body length
    // in bytes.
    std::snprintf(header, sizeof header, "dewdrop-preferences 1 %016llx %zu\n",
                  static_cast<unsigned long long>(h), body.size());
    Overwrite(file, header + body);
    Reopen();
    EXPECT_EQ(Preferences::GetInt("Profile_current_level"), 4);
    EXPECT_EQ(Preferences::GetString("Profile_inventory"), "seed:7");
    EXPECT_EQ(Preferences::lastLoad().state, Preferences::LoadReport::State::Clean);
    // Damaged, with no copy: its entries that still read are kept, and the player is told.
    std::string damaged = header + body;
    // Eight bytes from the end is the 'd' of "seed:7", which becomes 'e'. The list still parses,
    // but the hash in the header no longer matches.
    damaged[damaged.size() - 8] ^= 0x01;
    Overwrite(file, damaged);
    Reopen();
    EXPECT_EQ(Preferences::GetInt("Profile_current_level"), 4);
    EXPECT_EQ(Preferences::lastLoad().state, Preferences::LoadReport::State::Lost);
}

TEST_F(PreferencesTest, WithNoGoodCopyTheStoreStartsEmptyAndSaysSo) {
    WriteGeneration(1);
    ASSERT_TRUE(Preferences::Save());
    WriteGeneration(2);
    ASSERT_TRUE(Preferences::Save());

    Overwrite(file, "garbage");
    // Cuts the backup down to its first 40 bytes, so neither the file nor its copy can be used.
    Overwrite(Preferences::BackupFile(file), Bytes(Preferences::BackupFile(file)).substr(0, 40));
    Reopen();
    EXPECT_TRUE(Preferences::Keys().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged too"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("empty"), std::string::npos) << warnings[0];

    fs::remove(Preferences::BackupFile(file));
    warnings.clear();
    Reopen();
    EXPECT_TRUE(Preferences::Keys().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no previous copy"), std::string::npos) << warnings[0];

    // A missing file with a good previous copy uses the copy.
    fs::remove(file);
    WriteGeneration(5);
    ASSERT_TRUE(Preferences::Save());
    // Moves the fresh save to the backup name, which leaves generation 5 as the copy and nothing
    // under the main name.
    fs::rename(file, Preferences::BackupFile(file));
    warnings.clear();
    Reopen();
    EXPECT_EQ(ReadGeneration(), 5);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing"), std::string::npos) << warnings[0];
}

TEST_F(PreferencesTest, SavingAfterAFallbackNeverBacksUpTheDamagedFile) {
    WriteGeneration(1);
    ASSERT_TRUE(Preferences::Save());
    WriteGeneration(2);
    ASSERT_TRUE(Preferences::Save());
    Overwrite(file, "garbage");
    Reopen();
    ASSERT_EQ(ReadGeneration(), 1);
    WriteGeneration(3);
    // The main file is garbage and the backup holds generation 1. An ordinary rotation would put
    // the garbage over the only good copy, so this save must replace the main file and leave the
    // backup alone.
    ASSERT_TRUE(Preferences::Save());

    // The good copy survives the save...
    Preferences::OpenInMemory();
    Preferences::Open(Preferences::BackupFile(file));
    EXPECT_EQ(ReadGeneration(), 1);
    // ...and the next save rotates normally.
    Preferences::Open(file);
    EXPECT_EQ(ReadGeneration(), 3);
    WriteGeneration(4);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Open(Preferences::BackupFile(file));
    // The main file was good when generation 4 was saved, so generation 3 moved to the backup as
    // usual.
    EXPECT_EQ(ReadGeneration(), 3);
}

TEST_F(PreferencesTest, AFailedSaveSaysWhyAndKeepsTheValues) {
    // A regular file stands where a folder is needed, so creating the data folder fails whatever
    // the user's permissions are.
    Overwrite(dir / "blocker", "a file where the data folder should be");
    Preferences::Open(dir / "blocker" / Preferences::fileName);
    Preferences::SetInt("Rated", 1);
    EXPECT_FALSE(Preferences::Save());
    // One warning in total means that opening the impossible path was silent and only the save
    // complained.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot save"), std::string::npos) << warnings[0];
    EXPECT_EQ(Preferences::GetInt("Rated"), 1);
}

TEST_F(PreferencesTest, DefaultFolderFollowsTheDataHome) {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Preferences::DefaultFolder(), fs::path("/data/home/dewdrop"));
    // The XDG base directory rules call for an absolute path, so a relative one is treated as
    // unset and the folder under HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Preferences::DefaultFolder(), fs::path("/home/player/.local/share/dewdrop"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Preferences::DefaultFolder(), fs::path("/home/player/.local/share/dewdrop"));
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this restore and later
    // tests see the old environment. An empty XDG_DATA_HOME means the same as an unset one.
    if (oldXdg.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

// A child process saves generation after generation (every key of a generation holds the
// same number) and is killed with SIGKILL at random moments. After every kill the store
// must read as one complete generation, never older than the last one read, and never
// empty once a save has finished.
TEST_F(PreferencesTest, ASaveKilledAtAnyMomentLeavesACompleteState) {
    constexpr int kKeys = 16;
    auto writeAll = [](int g) {
        for (int k = 0; k < kKeys; ++k) {
            std::string n = std::to_string(k);
            // Each key adds three entries, 48 in all, so a save takes long enough to be
            // interrupted. The names end in 0 to 120 dots, which gives entries of different
            // lengths.
            Preferences::SetInt("level " + n, g);
            Preferences::SetFloat("volume " + n, static_cast<float>(g) + 0.5f);
            Preferences::SetString(
                "name " + n + " 🌼",
                "generation " + std::to_string(g) + std::string(static_cast<size_t>(k) * 8, '.'));
        }
    };
    // The generation every key holds, -1 for an empty store; fails on a mixed state.
    auto readAll = [](int& g) -> ::testing::AssertionResult {
        auto keys = Preferences::Keys();
        // An empty store is accepted here because the first kill may come before any save has
        // finished; the caller rejects going back to it later.
        if (keys.empty()) return g = -1, ::testing::AssertionSuccess();
        if (keys.size() != 3 * kKeys)
            return ::testing::AssertionFailure() << keys.size() << " keys";
        // The fallback -2 is neither a generation nor the -1 for an empty store, so a missing key
        // cannot pass for either.
        g = Preferences::GetInt("level 0", -2);
        for (int k = 0; k < kKeys; ++k) {
            std::string n = std::to_string(k);
            if (Preferences::GetInt("level " + n, -2) != g ||
                Preferences::GetFloat("volume " + n, -2) != static_cast<float>(g) + 0.5f ||
                Preferences::GetString("name " + n + " 🌼") !=
                    "generation " + std::to_string(g) +
                        std::string(static_cast<size_t>(k) * 8, '.'))
                return ::testing::AssertionFailure()
                       << "key " << k << " is not of generation " << g;
        }
        return ::testing::AssertionSuccess();
    };

    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    // Stops after 200 kills or 8 seconds, whichever comes first, so a slow disk shortens the test
    // instead of stalling it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int last = -1, iterations = 0, advanced = 0, midSave = 0;
    for (; iterations < 200 && std::chrono::steady_clock::now() < deadline; ++iterations) {
        // The child uses this pipe to say it has opened the store. Without it, the random delay
        // would mostly measure process start-up.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Preferences::Open(file);
            int g = 0;
            // Continues from the stored generation: after 41 the first save writes 42, and an
            // empty store gives -1 and starts at 0. Numbers therefore only rise from child to
            // child, which the parent's check needs.
            readAll(g);
            char go = 1;
            // _exit ends the child without running the exit handlers and stream flushes it
            // inherited from the test process. Expectations failing here would stay in the child's
            // memory, so the exit code is its only way to report.
            if (write(ready[1], &go, 1) != 1) _exit(2);
            for (;;) {
                writeAll(++g);
                if (!Preferences::Save()) _exit(3);
            }
        }
        // With the parent's write end closed, the read below returns 0 if the child dies early;
        // left open, it would wait for ever.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so it cannot still be writing while the store is
        // read back.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child leaves its loop only through _exit(3) on a failed save, so a normal exit here
        // means that saving or the handshake failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

        Reopen();
        int g = -1;
        ASSERT_TRUE(readAll(g)) << "after kill " << iterations;
        // Equal is allowed, since a kill may come before the child's first save completes.
        ASSERT_GE(g, last) << "after kill " << iterations;
        if (last >= 0) {
            ASSERT_GE(g, 0) << "emptied after kill " << iterations;
        }
        // A save writes to this name first, so finding it after a kill is counted as having been
        // interrupted midway.
        fs::path staging = file;
        staging += ".tmp";
        midSave += fs::exists(staging);
        advanced += g > last;
        last = g;
    }
    // An interrupted save must not look like damage on the next load. The message is only
    // evaluated on failure, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // The kills must have landed among saves, and some in the middle of writing one. (How
    // many saves fit between kills depends on the disk and the machine's load, so only
    // "some" is asserted.)
    EXPECT_GT(advanced, 0) << advanced << " of " << iterations;
    EXPECT_GT(midSave, 0);
    std::printf(
        "[ stats    ] %d kills: %d after progress, %d in the middle of a save; "
        "generation %d reached\n",
        iterations, advanced, midSave, last);
}

namespace {

// A store file that is no file: the store never blocks or reads without end, starts from
// the backup (else empty) and says why.
TEST_F(PreferencesTest, AStoreThatIsNoFileNeverHangsOrExhaustsMemory) {
    WriteGeneration(4);
    ASSERT_TRUE(Preferences::Save());
    // The second save puts generation 4 in the backup too, which is what has to be read once the
    // main file is replaced.
    ASSERT_TRUE(Preferences::Save());
    // Each entry puts something at the store's path that defeats a plain read: opening a pipe
    // waits for a writer, /dev/zero has no end, a folder has no bytes, and the last is a regular
    // file of 5,242,880 bytes.
    struct Odd {
        const char* what;
        std::function<void()> make;
    } odd[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a folder", [&] { fs::create_directories(file); }},
        {"5 MiB", [&] { Overwrite(file, std::string(5u << 20, 'x')); }},
    };
    for (auto& o : odd) {
        SCOPED_TRACE(o.what);
        // Works for whatever the previous round left, folder included; for a symbolic link it
        // removes the link and not its target.
        fs::remove_all(file);
        o.make();
        warnings.clear();
        Reopen();
        // Nothing is saved in the loop, so the backup stays untouched and serves each round.
        EXPECT_EQ(ReadGeneration(), 4);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
    }
}

}  // namespace
