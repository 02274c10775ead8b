#pragma once

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class QTranslator;

namespace platform {

// The application's resources: a directory of files beside the executable (bundle/) or under
// share/workout-trainer when installed; WORKOUT_TRAINER_BUNDLE points elsewhere (tests).
class Bundle {
public:
    static Bundle& main();
    // Reopens the main bundle at `path`, or where it is found when empty.
    static void setMainPath(const QString& path);
    static QString locate();

    explicit Bundle(QString path);
    ~Bundle();

    QString bundlePath() const { return m_path; }
    bool isValid() const;

    // Full path of a resource, by name ("Exercise.sql") or by name and type ("start", "wav"); searched
    // in the bundle's top folder and its subfolders. The empty text when there is none.
    QString pathForResource(const QString& name, const QString& type = {}) const;

    // Text of the default localisation table; the key itself when the table lacks it.
    QString localizedString(const QString& key) const;

    // A picture by file name ("Start.png"; a name without extension tries .png); null when missing.
    QPixmap imageNamed(const QString& name) const;
    // The same picture decoded on a worker thread: `completion` runs on the main thread with it (null
    // when missing), at once when it is kept already. Kept as imageNamed keeps it.
    void decodeImageNamed(const QString& name, std::function<void(const QPixmap&)> completion) const;
    // The picture `name` scaled to `height` points at `ratio` device pixels per point, aspect kept.
    // Scaled once: the result is kept in the user's cache folder, so later launches read it as it is
    // shown, without decoding or scaling the original. A null picture when there is none.
    QPixmap scaledImageNamed(const QString& name, int height, qreal ratio) const;
    // Starts decoding and scaling that picture on a worker thread while the caller goes on, unless it is
    // kept in the cache already; the next scaledImageNamed with the same arguments takes the result,
    // waiting for it only if it is not done yet. The same picture as without it.
    void prepareScaledImage(const QString& name, int height, qreal ratio) const;
    // A named colour ("DarkText"); invalid when missing.
    QColor colorNamed(const QString& name) const;

    // A property list read afresh from the bundle ("Popup.plist"); invalid when missing or damaged.
    QVariant propertyList(const QString& name) const;

    // Values of the information list.
    QVariant infoValue(const QString& key) const;
    QString shortVersion() const;     // CFBundleShortVersionString
    QString buildVersion() const;     // CFBundleVersion
    QString bundleIdentifier() const; // CFBundleIdentifier

private:
    // Where a scaled picture comes from, in plain data for a worker thread.
    struct ScaledSource {
        QString cachePath;
        QString plain;
        QString doubled;
        qint64 sourceSize = 0;
        qint64 sourceModified = 0;
        int pixelHeight = 0;
    };
    struct Scaled {
        QImage image;
        // Made from the original now, not read from the cache.
        bool decoded = false;
    };
    // Which file holds the picture `name` and at how many pixels per point; false when there is none.
    bool picturePath(const QString& name, QString& path, qreal& ratio) const;
    // False when there is no such picture.
    bool scaledSource(const QString& name, int height, qreal ratio, ScaledSource& source) const;
    // Read from the cache, or decoded and scaled: plain data in and out, so safe on any thread.
    static Scaled makeScaled(const ScaledSource& source);

    QString m_path;
    std::unique_ptr<QTranslator> m_translator;
    QVariantMap m_info;
    QVariantMap m_colors;
    mutable QHash<QString, QString> m_pathCache;
    mutable QHash<QString, QPixmap> m_images;
    // Held while this bundle lives: a decode that finishes after it went finds it expired.
    mutable std::shared_ptr<const Bundle*> m_alive;
    mutable QHash<QString, std::pair<ScaledSource, QFuture<Scaled>>> m_preparing;
};

// Localised text of the main bundle.
inline QString localized(const QString& key) {
    return Bundle::main().localizedString(key);
}

} // namespace platform
