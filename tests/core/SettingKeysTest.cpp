/*
 * Checks the typed setting keys against the store beneath them: their names, how values of other
 * types are read, what is returned when nothing is stored, and how writes are batched. The keys
 * and the UserDefaults calls with literal names work on the same store, so one side writes and the
 * other checks. Where the file itself matters, a second UserDefaults is opened on its path after
 * the writes.
 */
#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/SettingKeys.h"

#include "platform/foundation/UserDefaults.h"

#include <QVariantList>

// The keys are the stored file's own names: a renamed one would lose the user's setting.
TEST(SettingKeys, AreTheStoredFilesNames) {
    // The names are spelled out here and not taken from the keys, so a changed key fails its row.
    // IMPROVE_APP_VESRION and NEWS_APP_STATUS3 must stay exactly so, or values already stored
    // under them would no longer be found.
    const std::pair<QString, const char*> cases[] = {
        {keys::kStartSession.key(), "StartSession"},
        {keys::kInitialWeightValuesSet.key(), "INITIAL_WEIGHT_VALUES_SET"},
        {keys::completedSession(3).key(), "COMPLETED_SESSION_3"},
        {keys::kEnjoyShown.key(), "END_SESSION_END_ENJOY_SHOWN"},
        {keys::kRatedHighGreen.key(), "END_SESSION_RATED_HIGH_GREEN"},
        {keys::kReviewControllerShown.key(), "REVIEW_CONTROLLER_SHOWN"},
        {keys::kImproveAppVersion.key(), "IMPROVE_APP_VESRION"},
        {keys::kImproveAppStatus.key(), "IMPROVE_APP_STATUS"},
        {keys::kNewsAppStatus.key(), "NEWS_APP_STATUS3"},
        {keys::kIsNotify.key(), "IS_NOTIFY"},
        {keys::kNotifyEvery.key(), "NOTIFY_PART1"},
        {keys::kNotifyHour.key(), "NOTIFY_PART3"},
        {keys::kNotifyMinute.key(), "NOTIFY_PART4"},
        {keys::kNotifyLastUpdate.key(), "NOTIFY_LAST_UPDATE"},
        {keys::kLocalNotifyPermissionShown.key(), "LOCAL_NOTIFY_PERMISSION_SHOWN"},
        {keys::kMusicOn.key(), "Music On"},
        {keys::kShuffleOn.key(), "Shuffle On"},
        {keys::kSelectedSongs.key(), "Selected Songs"},
        {keys::kMale.key(), "Male"},
        {keys::kDifficulty.key(), "Difficulty"},
        {keys::kBodyWeight.key(), "YOUR_BODY_WEIGHT"},
        {keys::kWeightUnit.key(), "YOUR_WEIGHT_UNIT"},
    };
    for (const auto& [key, stored] : cases) {
        EXPECT_EQ(key, QString::fromLatin1(stored));
    }
}

TEST(SettingKeys, ReadWhatIsStoredAsTheStoreConvertsItAndTheDefaultWhenNothingIs) {
    auto& defaults = platform::UserDefaults::standard();
    // stored() tells that nothing is there, while get() falls back to the key's default, which is
    // 1 for this key and 0 for kStartSession.
    EXPECT_EQ(keys::kDifficulty.stored(), std::nullopt);
    EXPECT_EQ(keys::kDifficulty.get(), 1);
    EXPECT_EQ(keys::kStartSession.get(), 0);
    EXPECT_EQ(keys::kMale.stored(), std::nullopt);
    EXPECT_EQ(keys::kBodyWeight.get(), "");
    EXPECT_TRUE(keys::kSelectedSongs.get().isEmpty());

    // Values another version, or a hand, stored under other types.
    defaults.setString("Difficulty", "2");
    defaults.setString("StartSession", "abc");
    defaults.setInteger("Male", 0);
    defaults.setDouble("YOUR_BODY_WEIGHT", 72.5);
    defaults.setString("Selected Songs", "7");
    EXPECT_EQ(keys::kDifficulty.get(), 2);
    EXPECT_EQ(keys::kStartSession.get(), 0);
    // An integer 0 is a stored value and reads as false, which differs from the nullopt of a
    // missing one.
    EXPECT_EQ(keys::kMale.stored(), false);
    EXPECT_EQ(keys::kBodyWeight.get(), "72.5");
    // A string is not turned into a list of one: "7" reads as no songs at all.
    EXPECT_TRUE(keys::kSelectedSongs.get().isEmpty());

    // Each written as its type, and read back the same from the file.
    keys::kStartSession.set(4);
    keys::kMale.set(true);
    // An id with its top bit set looks like this in the list, so the minus sign has to survive the
    // file.
    EXPECT_TRUE(keys::kSelectedSongs.save(QVariantList{QVariant::fromValue<qlonglong>(-5)}));
    keys::kIsNotify.set("YES");
    // Removing must take the name out of the file, not leave it there with an empty value.
    keys::kIsNotify.remove();
    platform::UserDefaults reopened(platform::UserDefaults::standardFilePath());
    EXPECT_EQ(reopened.object("StartSession"), QVariant::fromValue<qlonglong>(4));
    EXPECT_EQ(reopened.object("Male"), QVariant(true));
    EXPECT_EQ(reopened.array("Selected Songs"), QVariantList{QVariant::fromValue<qlonglong>(-5)});
    EXPECT_FALSE(reopened.contains("IS_NOTIFY"));
}

TEST(SettingKeys, ABatchWritesItsValuesInOneWrite) {
    auto& defaults = platform::UserDefaults::standard();
    const int before = defaults.writeCount();
    {
        // Holds the writes back until it is destroyed at the closing brace, where the two values
        // go out as one write. It needs a name: an unnamed temporary would end with this statement
        // and hold nothing back.
        const keys::Batch both;
        keys::kBodyWeight.set("80.0");
        keys::kWeightUnit.set("0");
        EXPECT_EQ(defaults.writeCount(), before);
    }
    EXPECT_EQ(defaults.writeCount(), before + 1);
    platform::UserDefaults reopened(platform::UserDefaults::standardFilePath());
    EXPECT_EQ(reopened.string("YOUR_BODY_WEIGHT"), "80.0");
    EXPECT_EQ(reopened.string("YOUR_WEIGHT_UNIT"), "0");
}
