#pragma once

#include <QFuture>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace platform {

// The user-defaults store: typed values (text QString, integer qlonglong, real double, boolean bool,
// array QVariantList) kept in one property-list file. Every change is written through atomically before
// the setter returns; a damaged file is set aside and the store starts empty.
class UserDefaults {
public:
    // The longest value kept, in characters of its texts and bytes of its data together: every value this
    // system stores is a short text, so a longer one (set or found in the file) is refused. The file itself
    // is damaged past PropertyList::kMaxBytes.
    static constexpr qsizetype kMaxValueSize = 4096;

    static UserDefaults& standard();
    // Reopens the standard store from the current configuration folder (tests after changing home).
    static void resetStandard();
    // $XDG_CONFIG_HOME/org.workouttrainer.WorkoutTrainer/org.workouttrainer.WorkoutTrainer.plist
    static QString standardFilePath();

    explicit UserDefaults(QString filePath);
    // Waits for a write still going on in the background.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const { return m_path; }

    bool contains(const QString& key) const;
    // Invalid QVariant when absent.
    QVariant object(const QString& key) const;
    void setObject(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value) { setObject(key, value); }
    void setInteger(const QString& key, qint64 value) {
        setObject(key, QVariant::fromValue<qlonglong>(value));
    }
    void setDouble(const QString& key, double value) { setObject(key, value); }
    void setBool(const QString& key, bool value) { setObject(key, value); }
    void setArray(const QString& key, const QVariantList& value) { setObject(key, value); }
    void removeObject(const QString& key);
    // Several values in one write (one disk sync); each as setObject takes it.
    void setObjects(const QVariantMap& values);

    // The value as text: a number as its decimal text (3 as "3"), YES as "1", NO as "0"; the empty text
    // when absent or without a text form.
    QString string(const QString& key) const;
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    bool boolean(const QString& key) const;
    QVariantList array(const QString& key) const;

    // Changes are already on disk, or on their way there in the background; waits for that write, and
    // tries a failed one again. False when the values are not on disk.
    bool synchronize();

    // While one lives, changes are kept in memory and written together, in one write (one disk sync),
    // when the outermost ends; for a few changes that belong together, such as a launch's.
    class Batch {
    public:
        // `InBackground`: the write and its disk sync run on a worker thread, so the caller (the launch,
        // before its first paint) does not wait for the disk. It is still one atomic write of all the
        // values; the store's next write, a synchronize and the store's end wait for it first.
        enum class Write { AtOnce, InBackground };
        explicit Batch(UserDefaults& defaults, Write write = Write::AtOnce);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        UserDefaults& m_defaults;
        Write m_write;
    };
    // Writes to disk made by this store, each one sync.
    int writeCount() const { return m_writes; }

    // Conversions of one stored value, as the store's readers make them.
    static QString textOf(const QVariant& value);
    static qint64 integerOf(const QVariant& value);
    static double realOf(const QVariant& value);
    static bool boolOf(const QVariant& value);

private:
    void load();
    void removeStaleTemporaries() const;
    bool save();
    void saveInBackground();
    // Waits for the background write, if one is going on, and takes in its outcome.
    void finishBackgroundWrite();
    // Sets or (with an invalid value) removes one value in memory; true when the store changed.
    bool put(const QString& key, const QVariant& value);

    QString m_path;
    QVariantMap m_values;
    // The last write failed; synchronize() tries again.
    bool m_unsaved = false;
    int m_writes = 0;
    // Open batches, and whether one of them holds a change still to write.
    int m_batches = 0;
    bool m_batchChanged = false;
    // False while a file that could not be read or moved aside stands in the way.
    bool m_writable = true;
    // A batch's write on a worker thread, until it is waited for.
    std::optional<QFuture<bool>> m_backgroundWrite;
};

} // namespace platform
