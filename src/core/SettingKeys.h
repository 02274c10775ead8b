#pragma once

#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <type_traits>
#include <utility>

// Every user-defaults key of the trainer, named once here with the type of its value; the rest of the
// program reads and writes the standard store only through these.
namespace keys {

// One key of the standard store and the type its value is kept as: a text (QString), an integer
// (qint64), a boolean (bool) or an array (QVariantList). A value stored under another type is read as
// the store converts it (UserDefaults::textOf and its siblings).
template <typename T> class SettingValue {
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, QVariantList>,
                  "a type the store keeps");

public:
    explicit SettingValue(QString key, T fallback = T{})
        : m_key(std::move(key)), m_fallback(std::move(fallback)) {}

    const QString& key() const { return m_key; }
    bool isStored() const { return store().contains(m_key); }
    // The stored value; nothing when none is stored.
    std::optional<T> stored() const {
        const QVariant value = store().object(m_key);
        if (!value.isValid()) {
            return std::nullopt;
        }
        return convert(value);
    }
    // The stored value, or the key's default when none is stored.
    T get() const { return stored().value_or(m_fallback); }
    // Written through at once, or, while a Batch is open, with the batch's one write.
    void set(const T& value) const { store().setObject(m_key, variant(value)); }
    // set, then waits until it is on disk (trying a failed write again); false when it is not.
    bool save(const T& value) const {
        set(value);
        return store().synchronize();
    }
    void remove() const { store().removeObject(m_key); }

private:
    static platform::UserDefaults& store() { return platform::UserDefaults::standard(); }

    static T convert(const QVariant& value) {
        if constexpr (std::is_same_v<T, QString>) {
            return platform::UserDefaults::textOf(value);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return platform::UserDefaults::integerOf(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return platform::UserDefaults::boolOf(value);
        } else {
            return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
        }
    }

    static QVariant variant(const T& value) {
        if constexpr (std::is_same_v<T, qint64>) {
            return QVariant::fromValue<qlonglong>(value);
        } else {
            return QVariant(value);
        }
    }

    QString m_key;
    T m_fallback;
};

// Changes to the standard store made while one lives go to disk together, in one atomic write, when the
// outermost ends: values that must never be stored one without the other.
class Batch {
public:
    explicit Batch(platform::UserDefaults::Batch::Write write = platform::UserDefaults::Batch::Write::AtOnce)
        : m_batch(platform::UserDefaults::standard(), write) {}

private:
    platform::UserDefaults::Batch m_batch;
};

// The current session's 0-based index.
inline const SettingValue<qint64> kStartSession{QStringLiteral("StartSession")};
// "YES" once the first-run body weight and unit are written.
inline const SettingValue<QString> kInitialWeightValuesSet{QStringLiteral("INITIAL_WEIGHT_VALUES_SET")};
// "YES" once the session with that 1-based number was finished.
inline SettingValue<QString> completedSession(int sessionNumber) {
    return SettingValue<QString>(platform::format("COMPLETED_SESSION_%d", {sessionNumber}));
}

// The enjoy prompt and the review request: "YES" once shown, once rated high.
inline const SettingValue<QString> kEnjoyShown{QStringLiteral("END_SESSION_END_ENJOY_SHOWN")};
inline const SettingValue<QString> kRatedHighGreen{QStringLiteral("END_SESSION_RATED_HIGH_GREEN")};
inline const SettingValue<QString> kReviewControllerShown{QStringLiteral("REVIEW_CONTROLLER_SHOWN")};

// The Improve page: the version and build it counts launches of, and the count, "READY" or "OVER".
inline const SettingValue<QString> kImproveAppVersion{QStringLiteral("IMPROVE_APP_VESRION")};
inline const SettingValue<QString> kImproveAppStatus{QStringLiteral("IMPROVE_APP_STATUS")};
// The News page: "OVER" once answered.
inline const SettingValue<QString> kNewsAppStatus{QStringLiteral("NEWS_APP_STATUS3")};

// Reminders: on when stored at all; the pickers' rows (every 1 to 7 days, the hour, the minute by 5);
// the day of the last rebuild, "yyyy-MM-dd"; "YES" once the permission warning was shown.
inline const SettingValue<QString> kIsNotify{QStringLiteral("IS_NOTIFY")};
inline const SettingValue<QString> kNotifyEvery{QStringLiteral("NOTIFY_PART1")};
inline const SettingValue<QString> kNotifyHour{QStringLiteral("NOTIFY_PART3")};
inline const SettingValue<QString> kNotifyMinute{QStringLiteral("NOTIFY_PART4")};
inline const SettingValue<QString> kNotifyLastUpdate{QStringLiteral("NOTIFY_LAST_UPDATE")};
inline const SettingValue<QString> kLocalNotifyPermissionShown{
    QStringLiteral("LOCAL_NOTIFY_PERMISSION_SHOWN")};

// Background music: on, shuffled, and the picked songs' persistent ids.
inline const SettingValue<bool> kMusicOn{QStringLiteral("Music On")};
inline const SettingValue<bool> kShuffleOn{QStringLiteral("Shuffle On")};
inline const SettingValue<QVariantList> kSelectedSongs{QStringLiteral("Selected Songs")};

// The gender question's answer; each reader decides what no answer means.
inline const SettingValue<bool> kMale{QStringLiteral("Male")};
// The difficulty's row, 0 to 2; the middle one when none is stored.
inline const SettingValue<qint64> kDifficulty{QStringLiteral("Difficulty"), 1};

// The body weight as its text ("72.5") in the unit stored beside it: "1" pounds, otherwise kilograms.
inline const SettingValue<QString> kBodyWeight{QStringLiteral("YOUR_BODY_WEIGHT")};
inline const SettingValue<QString> kWeightUnit{QStringLiteral("YOUR_WEIGHT_UNIT")};

} // namespace keys
