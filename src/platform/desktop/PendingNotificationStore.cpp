/*
 * Keeps the pending requests and the categories in one JSON file that several processes may use. A
 * change goes through update, which takes a lock, reads the file afresh, lets the caller edit the
 * contents in memory and replaces the file only if they differ. Reading tells a missing file,
 * which is simply empty, from a damaged one, which is moved aside, and from one that cannot be
 * read, which stops the update.
 */
#include "platform/desktop/PendingNotificationStore.h"

#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

namespace {

// Long enough for any other process's read-modify-write of a few kilobytes.
constexpr int kLockWaitMs = 5000;

// Stored in UTC, so a change of time zone does not move the moment. An invalid date becomes empty
// text, which dateFrom turns back into an invalid date.
QString dateText(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime dateFrom(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QJsonObject toJson(const NotificationCategory& category) {
    QJsonArray actions;
    for (const NotificationAction& action : category.actions) {
        actions.append(QJsonObject{
            {"identifier", action.identifier}, {"title", action.title}, {"foreground", action.foreground}});
    }
    return QJsonObject{{"identifier", category.identifier}, {"actions", actions}};
}

// Missing fields become empty text or false; a category is not rejected for them, unlike a request
// in entryFrom.
NotificationCategory categoryFrom(const QJsonObject& object) {
    NotificationCategory category;
    category.identifier = object.value("identifier").toString();
    for (const QJsonValue& value : object.value("actions").toArray()) {
        const QJsonObject action = value.toObject();
        category.actions.append({action.value("identifier").toString(), action.value("title").toString(),
                                 action.value("foreground").toBool()});
    }
    return category;
}

// These keys are the file format, and entryFrom must read the same ones. Renaming a key here alone
// would lose that field on the next read.
QJsonObject toJson(const PendingNotificationStore::Entry& entry) {
    const NotificationRequest& r = entry.request;
    return QJsonObject{{"identifier", r.identifier},
                       {"title", r.title},
                       {"body", r.body},
                       {"badge", r.badge},
                       {"defaultSound", r.defaultSound},
                       {"category", r.categoryIdentifier},
                       {"fireDate", dateText(r.fireDate)},
                       {"added", dateText(entry.added)}};
}

// An entry without an identifier or a valid date is dropped rather than delivered at a made-up time.
bool entryFrom(const QJsonObject& object, PendingNotificationStore::Entry& entry) {
    NotificationRequest& r = entry.request;
    r.identifier = object.value("identifier").toString();
    r.title = object.value("title").toString();
    r.body = object.value("body").toString();
    // The fallback of -1 keeps a missing badge distinct from a stored 0.
    r.badge = object.value("badge").toInt(-1);
    r.defaultSound = object.value("defaultSound").toBool();
    r.categoryIdentifier = object.value("category").toString();
    r.fireDate = dateFrom(object.value("fireDate")).toLocalTime();
    entry.added = dateFrom(object.value("added")).toLocalTime();
    return !r.identifier.isEmpty() && r.fireDate.isValid() && entry.added.isValid();
}

} // namespace

PendingNotificationStore::PendingNotificationStore(QString path) : m_path(std::move(path)) {}

QString PendingNotificationStore::standardPath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral(WT_BUNDLE_ID "/PendingNotifications.json"));
}

PendingNotificationStore::Contents PendingNotificationStore::read() const {
    // No lock: every write is an atomic rename, so a reader sees either the old or the new whole file.
    Contents contents;
    // The result is not passed on: a missing, damaged or unreadable file all look like empty
    // contents to the caller.
    readUnlocked(contents);
    return contents;
}

// The callback runs while the lock is held, on contents just read, so changes by other processes
// are not lost. It should be quick and must not call update for the same file, which would wait
// for the lock held here. False means that the change was not stored.
bool PendingNotificationStore::update(const std::function<void(Contents&)>& change) {
    if (!QDir().mkpath(QFileInfo(m_path).path())) {
        log(QStringLiteral("Pending notifications: cannot create the folder of %1").arg(m_path));
        return false;
    }
    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    // Zero turns off expiry by age, so a lock is not broken merely because its living owner holds
    // it for long.
    lock.setStaleLockTime(0);
    if (!FileRecovery::takeLock(lock, lockPath, kLockWaitMs)) {
        log(QStringLiteral("Pending notifications: %1; nothing changed")
                .arg(FileRecovery::lockFailure(lock, lockPath)));
        return false;
    }
    // Every write is made under the lock, so what a killed one left beside the file is nobody's now.
    for (const QString& name : FileRecovery::removeStaleTemporaries(m_path)) {
        log(QStringLiteral("Pending notifications: removed the stale temporary file %1").arg(name));
    }
    Contents contents;
    // Ok covers a missing file, and Damaged one that was already moved aside; both go on with
    // empty contents.
    if (readUnlocked(contents) == ReadResult::Unreadable) {
        // Never write over a file that could not be read.
        return false;
    }
    // Taken in the same form as the result below rather than from the file's bytes, so differences
    // in layout do not count as a change.
    const QByteArray before = serialized(contents);
    change(contents);
    // The change was made to a copy in memory, so returning here leaves the file as it is. Reading
    // stops at the same limit, so a longer list would lose its end on the next read.
    if (contents.requests.size() > kMaxRequests) {
        log(QStringLiteral("Pending notifications: more than %1 requests; nothing changed")
                .arg(kMaxRequests));
        return false;
    }
    const QByteArray after = serialized(contents);
    // Nothing changed, nothing written: no disk sync for a rebuild that ends where it began. A missing
    // or set-aside file is written all the same, so the list is on disk from the first change on.
    if (after == before && QFileInfo::exists(m_path)) {
        return true;
    }
    return write(after);
}

// Takes no lock itself; update calls it with the lock held. The contents are cleared first, so
// they hold nothing from before on any way out.
PendingNotificationStore::ReadResult PendingNotificationStore::readUnlocked(Contents& contents) const {
    contents = {};
    QFile file(m_path);
    if (!file.exists()) {
        return ReadResult::Ok;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Pending notifications: cannot read %1").arg(m_path));
        return ReadResult::Unreadable;
    }
    QJsonParseError error{};
    // One byte past the limit is enough to know; a longer file is never read whole.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    file.close();
    const bool tooLong = bytes.size() > kMaxFileBytes;
    // An overlong file is not parsed, which leaves `error` at its "no error" value; that is why
    // tooLong is tested on its own below.
    const QJsonDocument document = tooLong ? QJsonDocument() : QJsonDocument::fromJson(bytes, &error);
    if (tooLong || error.error != QJsonParseError::NoError || !document.isObject()) {
        QString aside = m_path + QStringLiteral(".damaged");
        // Looks for the first free name: .damaged, then .damaged-2, .damaged-3 and so on, so that
        // earlier damaged files are kept.
        for (int n = 2; QFileInfo::exists(aside); ++n) {
            aside = m_path + QStringLiteral(".damaged-") + QString::number(n);
        }
        if (QFile::rename(m_path, aside)) {
            log(QStringLiteral("Pending notifications were damaged; moved to %1").arg(aside));
            return ReadResult::Damaged;
        }
        log(QStringLiteral("Pending notifications are damaged and cannot be moved aside: %1").arg(m_path));
        // The bad file is still in place, so this counts as unreadable and update will not write
        // over it.
        return ReadResult::Unreadable;
    }
    const QJsonObject root = document.object();
    for (const QJsonValue& value : root.value("categories").toArray()) {
        // Categories share the limit of the requests; those beyond it are left out without a log
        // line.
        if (contents.categories.size() == kMaxRequests) {
            break;
        }
        contents.categories.append(categoryFrom(value.toObject()));
    }
    const QJsonArray requests = root.value("requests").toArray();
    for (const QJsonValue& value : requests) {
        Entry entry;
        // Skipped before the limit is checked, so unusable entries do not take the place of good
        // ones.
        if (!entryFrom(value.toObject(), entry)) {
            continue;
        }
        if (contents.requests.size() == kMaxRequests) {
            log(QStringLiteral("Pending notifications: more than %1 requests in %2; the rest are left out")
                    .arg(QString::number(kMaxRequests), m_path));
            break;
        }
        contents.requests.append(entry);
    }
    return ReadResult::Ok;
}

// QJsonObject keeps its keys sorted, so equal contents give equal bytes, which the comparison in
// update relies on. The lists keep their order, so reordering requests alone counts as a change.
QByteArray PendingNotificationStore::serialized(const Contents& contents) {
    QJsonArray categories;
    for (const NotificationCategory& category : contents.categories) {
        categories.append(toJson(category));
    }
    QJsonArray requests;
    for (const Entry& entry : contents.requests) {
        requests.append(toJson(entry));
    }
    return QJsonDocument(QJsonObject{{"categories", categories}, {"requests", requests}}).toJson();
}

bool PendingNotificationStore::write(const QByteArray& bytes) {
    QString error;
    if (!FileRecovery::writeAtomically(m_path, bytes, &error)) {
        log(QStringLiteral("Pending notifications could not be written to %1 (%2)").arg(m_path, error));
        return false;
    }
    return true;
}

} // namespace platform
