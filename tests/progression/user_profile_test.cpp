// The profile in memory and its stored form: items and scores, the list and date formats,
// and what a damaged or missing stored value turns into.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "profile_fixture.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::Preferences;
using profile_test::ProfileFixture;

namespace {

// Builds a filled profile and pushes it through memory, stored text and back to check limits,
// formats and fallbacks. The storage tests write a profile, sometimes overwrite one stored key by
// hand, read the device and compare field by field. Writing also stamps the save time into the
// profile it is given, so the comparison must use the profile as it stands after the write.
// Warnings gathered by the fixture tell a damaged value from one that is merely absent.
UserProfile SampleProfile() {
    UserProfile p;
    p.name = "Fern";
    p.facebookID = "fb-1234";
    p.current_level = 7;
    p.next_life_time = DateTime::FromCalendar(2026, 3, 14, 12, 20, 0, DateTimeKind::Local);
    p.daily_raward = DateTime::FromCalendar(2026, 3, 15, 10, 0, 0);
    p["life"] = 5;
    p["seed"] = 120;
    p.SetScore(1, 1520);
    p.SetScore(2, 3400);
    return p;
}

// Dates are compared by ticks alone, so a difference in their kind goes unnoticed here.
void ExpectSameProfile(const UserProfile& a, const UserProfile& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.facebookID, b.facebookID);
    EXPECT_EQ(a.current_level, b.current_level);
    EXPECT_EQ(a.lastSave.ticks, b.lastSave.ticks);
    EXPECT_EQ(a.next_life_time.ticks, b.next_life_time.ticks);
    EXPECT_EQ(a.daily_raward.ticks, b.daily_raward.ticks);
    EXPECT_EQ(a.inventory, b.inventory);
    EXPECT_EQ(a.score, b.score);
}

}  // namespace

// The non-const index has to allow assignment as well, yet merely reading through it must not
// create an entry; otherwise looking at a count would change what is stored.
TEST(UserProfileItems, ReadingAMissingItemGivesZeroAndAddsNothing) {
    UserProfile p;
    EXPECT_EQ(p["spoon"], 0);
    EXPECT_EQ(std::as_const(p)["spoon"], 0);
    EXPECT_TRUE(p.inventory.empty());
}

// Counts stay in 0 ... maxItemCount however they change: a reward on a huge count
// saturates instead of wrapping negative, and no count goes below none.
TEST(UserProfileItems, CountsSaturateAndStayInTheirRange) {
    UserProfile p;
    p["seed"] = 120;
    // 120 - 200 would be -80 and is held at 0. Further down, adding 50 to a count 5 below the
    // maximum would pass it by 45 and stops at the maximum.
    p["seed"] -= 200;
    ++p["life"];
    EXPECT_EQ(p["seed"], 0);
    EXPECT_EQ(p["life"], 1);
    p["seed"] = UserProfile::maxItemCount - 5;
    p["seed"] += 50;
    EXPECT_EQ(p["seed"], UserProfile::maxItemCount);
    ++p["seed"];
    EXPECT_EQ(p["seed"], UserProfile::maxItemCount);
    p["life"] = -3;
    EXPECT_EQ(p["life"], 0);
    // A stored negative count reads as none, so lives refill again.
    auto items = UserProfileUtils::ParseInventory("life:-4;seed:7", "test");
    EXPECT_EQ(items["life"], 0);
    EXPECT_EQ(items["seed"], 7);
}

TEST(UserProfileItems, BestScoreNeverGoesDown) {
    UserProfile p;
    p.SetScore(3, 1000);
    p.SetScore(3, 800);
    EXPECT_EQ(p.GetScore(3), 1000);
    EXPECT_EQ(p.GetScore(4), 0);
}

// A count of -3 is held at 0 and so still counts as owning nothing, while level 2 alone is enough
// to make a profile not empty.
TEST(UserProfileItems, EmptyMeansLevelOneAndNothingOwned) {
    struct Case {
        int level;
        int count;
        bool empty;
    } cases[] = {{1, 0, true}, {1, -3, true}, {1, 1, false}, {2, 0, false}};
    for (const Case& c : cases) {
        UserProfile p;
        p.current_level = c.level;
        p["hand"] = c.count;
        EXPECT_EQ(p.IsEmpty(), c.empty) << "level " << c.level << ", count " << c.count;
    }
}

using ProfileStorage = ProfileFixture;

TEST_F(ProfileStorage, WritesTheListFormsAndReadsEverythingBack) {
    UserProfile p = SampleProfile();
    UserProfileUtils::WriteProfileOnDevice(p);

    EXPECT_EQ(p.lastSave.ticks, clock->UtcNow().ticks);
    EXPECT_EQ(Preferences::GetString("Profile_inventory"), "life:5;seed:120");
    EXPECT_EQ(Preferences::GetString("Profile_score"), "1:1520;2:3400");
    EXPECT_EQ(Preferences::GetString("Profile_name"), "Fern");
    EXPECT_EQ(Preferences::GetString("Profile_facebookID"), "fb-1234");
    EXPECT_EQ(Preferences::GetInt("Profile_current_level"), 7);
    ExpectSameProfile(UserProfileUtils::ReadProfileFromDevice(), p);
    EXPECT_TRUE(warnings.empty());
}

// Reading with the fallback `?` proves that the keys were written with empty text; a missing key
// would give `?` instead. A date never set is stored as the code `0`.
TEST_F(ProfileStorage, EmptyListsAreWrittenEmptyAndReadBackEmpty) {
    UserProfile p;
    UserProfileUtils::WriteProfileOnDevice(p);
    EXPECT_EQ(Preferences::GetString("Profile_inventory", "?"), "");
    EXPECT_EQ(Preferences::GetString("Profile_score", "?"), "");
    EXPECT_EQ(Preferences::GetString("Profile_next_life_time"), "0");
    UserProfile back = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_TRUE(back.inventory.empty());
    EXPECT_TRUE(back.score.empty());
    EXPECT_EQ(back.next_life_time.ticks, 0);
}

// Absent keys are normal on a first start, so defaults are used without a warning. The default
// reward date lies in 1971, long past, which makes the reward due.
TEST_F(ProfileStorage, AFreshDeviceGivesLevelOneAndADueDailyReward) {
    UserProfile p = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(p.current_level, 1);
    EXPECT_TRUE(p.inventory.empty());
    EXPECT_TRUE(p.score.empty());
    EXPECT_EQ(p.lastSave.ticks, 0);
    EXPECT_EQ(p.next_life_time.ticks, 0);
    EXPECT_EQ(p.daily_raward.ticks, DateTime::FromCalendar(1971, 1, 1, 10, 0, 0).ticks);
    EXPECT_EQ(p.daily_raward.kind, DateTimeKind::Unspecified);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ProfileStorage, StoredCurrentLevelZeroReadsAsOne) {
    for (auto [stored, read] : {std::pair{0, 1}, {1, 1}, {9999, 9999}}) {
        Preferences::SetInt("Profile_current_level", stored);
        EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice().current_level, read) << stored;
    }
}

// A stored zero is a valid date and is kept, also for the daily reward, whose 1971 default applies
// when the key is absent or unreadable.
TEST_F(ProfileStorage, DateCodeZeroReadsAsTheMinimumDate) {
    for (const char* key : {"Profile_last_save", "Profile_next_life_time", "Profile_daily_raward"})
        Preferences::SetString(key, "0");
    UserProfile p = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(p.lastSave.ticks, 0);
    EXPECT_EQ(p.next_life_time.ticks, 0);
    EXPECT_EQ(p.daily_raward.ticks, 0);
}

// One damaged value costs only its own field (for the lists, only the damaged entries);
// every other field reads back as written, and the damage is logged.
TEST_F(ProfileStorage, ADamagedValueFallsBackForItsOwnFieldOnly) {
    // `damage` overwrites one stored value after the profile was written, `expected` makes the
    // matching change to the in-memory copy, and `warnings` is the exact number of log entries
    // that one read must produce.
    struct Case {
        const char* key;
        std::function<void()> damage;
        std::function<void(UserProfile&)> expected;  // the sample profile as it should read
        size_t warnings;
    };
    // The returned function copies the two pointers; they point to string literals, which outlive
    // it.
    auto text = [](const char* key, const char* value) {
        return [=] { Preferences::SetString(key, value); };
    };
    const Case cases[] = {
        {"Profile_last_save", text("Profile_last_save", "yesterday"),
         [](UserProfile& p) { p.lastSave = {}; }, 1},
        {"Profile_next_life_time", text("Profile_next_life_time", "12 34"),
         [](UserProfile& p) { p.next_life_time = {}; }, 1},
        {"Profile_next_life_time", text("Profile_next_life_time", "99999999999999999999"),
         [](UserProfile& p) { p.next_life_time = {}; }, 1},
        {"Profile_daily_raward",
         text("Profile_daily_raward", "4611686018427387903"),  // ticks past 9999
         [](UserProfile& p) { p.daily_raward = DateTime::FromCalendar(1971, 1, 1, 10); }, 1},
        {"Profile_current_level", [] { Preferences::SetString("Profile_current_level", "7"); },
         [](UserProfile& p) { p.current_level = 1; }, 1},
        {"Profile_current_level", [] { Preferences::SetInt("Profile_current_level", -4); },
         [](UserProfile& p) { p.current_level = 1; }, 1},
        {"Profile_name", [] { Preferences::SetInt("Profile_name", 3); },
         [](UserProfile& p) { p.name = ""; }, 1},
        {"Profile_inventory", text("Profile_inventory", "life:5;seed:lots;spin:1;hand;:4;life:9;;"),
         [](UserProfile& p) {
             // Four entries are dropped with a warning each: `seed:lots` has no number, `hand` has
             // no count, `:4` has no name and the second `life` is a duplicate, so the first
             // value, 5, stands. The empty pieces at the end are passed over silently.
             p.inventory = {{"life", 5}, {"spin", 1}};
         },
         4},
        {"Profile_score", text("Profile_score", "1:1520;x:9;2:3400;2:100;3:1:2"),
         [](UserProfile& p) {
             // Three warnings: `x` is no level number, the second entry for level 2 is a
             // duplicate, and `3:1:2` has a part too many.
             p.score = {{1, 1520}, {2, 3400}};
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Preferences::DeleteAll();
        warnings.clear();
        UserProfile written = SampleProfile();
        // Gives the inventory an entry that comes after the damaged one in the stored text, to
        // show that reading goes on past it.
        written["spin"] = 1;
        UserProfileUtils::WriteProfileOnDevice(written);
        c.damage();

        // Copied after the write, so that it carries the save time the write put in.
        UserProfile expected = written;
        c.expected(expected);
        ExpectSameProfile(UserProfileUtils::ReadProfileFromDevice(), expected);
        EXPECT_EQ(warnings.size(), c.warnings);
    }
}

// Spaces around the number are accepted, but not inside it, and neither are hexadecimal or
// exponent forms. The last bad value is a proper decimal number, yet its date lies beyond the year
// 9999. A refused text gives no value at all, which lets the caller choose its own default.
TEST(ProfileDateText, OnlyADecimalCodeOfARealDateReads) {
    EXPECT_EQ(UserProfileUtils::ParseDateTime(" 0 ")->ticks, 0);
    EXPECT_EQ(UserProfileUtils::FormatDateTime(DateTime{}), "0");
    for (const char* bad : {"", "-", "0x10", "1e5", "12 34", "4611686018427387903"})
        EXPECT_FALSE(UserProfileUtils::ParseDateTime(bad)) << bad;
}
