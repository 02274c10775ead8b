#include "platform/foundation/Bundle.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/ImageDecodePool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTranslator>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

const char* const kTableContext = "Localizable";

// Naming the format keeps Qt from loading every image plugin to probe the file.
void nameFormat(QImageReader& reader, const QString& path) {
    reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
}

QImage readPicture(const QString& path) {
    QImageReader reader(path);
    nameFormat(reader, path);
    return reader.read();
}

std::unique_ptr<Bundle>& mainBundle() {
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

QString executableDir() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// A located bundle must look like one; a folder that merely is called "bundle" does not count.
bool isBundleDir(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("/Info.plist"));
}

struct IndexedFile {
    int depth = 0;
    QString path;
    QString name;
};

// The files below `dir` as QDir::Files would list them (no hidden or system entries; links to files count,
// linked folders are not entered), straight from readdir: the index is built at every launch.
void indexFiles(const QString& dir, int depth, std::vector<IndexedFile>& out) {
    const QByteArray encoded = QFile::encodeName(dir);
    DIR* stream = opendir(encoded.constData());
    if (!stream) {
        return;
    }
    QStringList folders;
    while (const dirent* entry = readdir(stream)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        bool isFile = entry->d_type == DT_REG;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            const QByteArray path = encoded + '/' + entry->d_name;
            struct stat target {};
            if (stat(path.constData(), &target) == 0) {
                isFile = S_ISREG(target.st_mode);
                // A linked folder is not entered.
                struct stat link {};
                isFolder =
                    S_ISDIR(target.st_mode) && lstat(path.constData(), &link) == 0 && S_ISDIR(link.st_mode);
            }
        }
        if (!isFile && !isFolder) {
            continue;
        }
        QString name = QFile::decodeName(entry->d_name);
        QString path = dir + QLatin1Char('/') + name;
        if (isFile) {
            out.push_back({depth, std::move(path), std::move(name)});
        } else {
            folders.append(std::move(path));
        }
    }
    closedir(stream);
    for (const QString& folder : folders) {
        indexFiles(folder, depth + 1, out);
    }
}

void openMain(const QString& path) {
    auto bundle = std::make_unique<Bundle>(path);
    if (!path.isEmpty() && !bundle->isValid()) {
        log(QStringLiteral("Resource bundle not found at %1").arg(path));
    }
    mainBundle() = std::move(bundle);
}

} // namespace

Bundle& Bundle::main() {
    if (!mainBundle()) {
        openMain(locate());
    }
    return *mainBundle();
}

void Bundle::setMainPath(const QString& path) {
    openMain(path.isEmpty() ? locate() : path);
}

QString Bundle::locate() {
    const QString env = qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE");
    if (!env.isEmpty()) {
        return env;
    }
    const QString dir = executableDir();
    if (dir.isEmpty()) {
        return {};
    }
    QStringList candidates{dir + QStringLiteral("/bundle"), dir + QStringLiteral("/" WT_BUNDLE_FROM_BINDIR)};
    // Programs built in subfolders of the build tree (src/app, tests/platform) find the build's bundle.
    QDir up(dir);
    for (int level = 0; level < 3 && up.cdUp(); ++level) {
        candidates.append(up.absoluteFilePath(QStringLiteral("bundle")));
    }
    for (const QString& candidate : candidates) {
        if (isBundleDir(candidate)) {
            return QDir::cleanPath(candidate);
        }
    }
    log(QStringLiteral("No resource bundle found beside %1").arg(dir));
    return {};
}

Bundle::Bundle(QString path) : m_path(std::move(path)) {
    if (!isValid()) {
        return;
    }
    m_path = QDir(m_path).absolutePath();
    // Index every file once, top folder first, then subfolders in name order, so lookups are fixed and
    // safe from any thread.
    std::vector<IndexedFile> files;
    files.reserve(512);
    indexFiles(m_path, 0, files);
    // Within a depth the common prefix leaves the order of the paths inside the bundle.
    std::sort(files.begin(), files.end(), [](const IndexedFile& a, const IndexedFile& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.path < b.path;
    });
    m_pathCache.reserve(static_cast<qsizetype>(files.size()));
    for (IndexedFile& file : files) {
        if (!m_pathCache.contains(file.name)) {
            m_pathCache.insert(std::move(file.name), std::move(file.path));
        }
    }

    const QString table = pathForResource(QStringLiteral("Localizable.qm"));
    if (!table.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(table)) {
            m_translator = std::move(translator);
        } else {
            log(QStringLiteral("Localisation table cannot be read: %1").arg(table));
        }
    }
    m_info = propertyList(QStringLiteral("Info.plist")).toMap();
    m_colors = propertyList(QStringLiteral("Colors.plist")).toMap();
}

Bundle::~Bundle() {
    // A picture still being scaled is finished first: nothing of the bundle outlives it.
    for (auto& preparing : m_preparing) {
        preparing.second.waitForFinished();
    }
}

bool Bundle::isValid() const {
    return !m_path.isEmpty() && QFileInfo(m_path).isDir();
}

QString Bundle::pathForResource(const QString& name, const QString& type) const {
    if (name.isEmpty()) {
        return {};
    }
    QString file = name;
    if (!type.isEmpty()) {
        file += type.startsWith(QLatin1Char('.')) ? type : QLatin1Char('.') + type;
    }
    if (file.contains(QLatin1Char('/'))) {
        // A path inside the bundle ("html/tips.html") is taken as it stands.
        const QString full = QDir::cleanPath(m_path + QLatin1Char('/') + file);
        if (isValid() && full.startsWith(m_path + QLatin1Char('/')) && QFileInfo(full).isFile()) {
            return full;
        }
        return {};
    }
    return m_pathCache.value(file);
}

QString Bundle::localizedString(const QString& key) const {
    if (!m_translator || key.isEmpty()) {
        return key;
    }
    const QString text = m_translator->translate(kTableContext, key.toUtf8().constData());
    return text.isEmpty() ? key : text;
}

bool Bundle::picturePath(const QString& name, QString& path, qreal& ratio) const {
    path = pathForResource(name);
    if (path.isEmpty() && QFileInfo(name).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
        path = pathForResource(name, QStringLiteral("png"));
    }
    if (path.isEmpty()) {
        return false;
    }
    // The same picture at twice the pixels (named with "@2x" before its suffix) stays sharp on dense screens
    // and wherever it is shown larger than its plain size; it takes the plain one's place at the same logical
    // size.
    ratio = 1.0;
    const QFileInfo plain(path);
    const QString doubled = pathForResource(plain.completeBaseName() + QStringLiteral("@2x"), plain.suffix());
    if (!doubled.isEmpty()) {
        path = doubled;
        ratio = 2.0;
    }
    return true;
}

QPixmap Bundle::imageNamed(const QString& name) const {
    if (name.isEmpty()) {
        return {};
    }
    const auto cached = m_images.constFind(name);
    if (cached != m_images.constEnd()) {
        return *cached;
    }
    QString path;
    qreal ratio = 1.0;
    if (!picturePath(name, path, ratio)) {
        return {};
    }
    QPixmap picture = QPixmap::fromImage(readPicture(path));
    if (picture.isNull()) {
        picture = QPixmap(path);
    }
    if (picture.isNull()) {
        log(QStringLiteral("Picture cannot be read: %1").arg(path));
        return {};
    }
    picture.setDevicePixelRatio(ratio);
    m_images.insert(name, picture);
    return picture;
}

void Bundle::decodeImageNamed(const QString& name, std::function<void(const QPixmap&)> completion) const {
    if (!completion) {
        return;
    }
    const auto cached = m_images.constFind(name);
    if (cached != m_images.constEnd()) {
        completion(*cached);
        return;
    }
    QString path;
    qreal ratio = 1.0;
    if (name.isEmpty() || !picturePath(name, path, ratio)) {
        completion({});
        return;
    }
    if (!m_alive || *m_alive != this) {
        m_alive = std::make_shared<const Bundle*>(this);
    }
    std::weak_ptr<const Bundle*> alive = m_alive;
    ImageDecodePool::shared().decode(
        path, [alive, name, path, ratio, completion = std::move(completion)](const QImage& image) {
            const std::shared_ptr<const Bundle*> self = alive.lock();
            if (!self) {
                completion({});
                return;
            }
            const Bundle* bundle = *self;
            QHash<QString, QPixmap>& images = bundle->m_images;
            const auto kept = images.constFind(name);
            if (kept != images.constEnd()) {
                completion(*kept);
                return;
            }
            QPixmap picture = QPixmap::fromImage(image);
            if (picture.isNull()) {
                log(QStringLiteral("Picture cannot be read: %1").arg(path));
                completion({});
                return;
            }
            picture.setDevicePixelRatio(ratio);
            images.insert(name, picture);
            completion(picture);
        });
}

QColor Bundle::colorNamed(const QString& name) const {
    const QVariant value = m_colors.value(name);
    if (value.typeId() != QMetaType::QString) {
        return {};
    }
    return QColor::fromString(value.toString().trimmed());
}

QVariant Bundle::propertyList(const QString& name) const {
    QString path = pathForResource(name);
    if (path.isEmpty() && !name.endsWith(QLatin1String(".plist"))) {
        path = pathForResource(name, QStringLiteral("plist"));
    }
    if (path.isEmpty()) {
        return {};
    }
    bool ok = false;
    QVariant value = PropertyList::read(path, &ok);
    if (!ok) {
        log(QStringLiteral("Property list is damaged: %1").arg(path));
        return {};
    }
    return value;
}

QVariant Bundle::infoValue(const QString& key) const {
    return m_info.value(key);
}

QString Bundle::shortVersion() const {
    return infoValue(QStringLiteral("CFBundleShortVersionString")).toString();
}

QString Bundle::buildVersion() const {
    return infoValue(QStringLiteral("CFBundleVersion")).toString();
}

QString Bundle::bundleIdentifier() const {
    return infoValue(QStringLiteral("CFBundleIdentifier")).toString();
}

namespace {

// A scaled picture as kept in the cache: this header, then the rows of premultiplied ARGB pixels.
struct ScaledHeader {
    char magic[4] = {'W', 'T', 'P', 'X'};
    quint32 version = 1;
    // The original it was made from; another original makes it stale.
    qint64 sourceSize = 0;
    qint64 sourceModified = 0;
    qint32 width = 0;
    qint32 height = 0;
};

QString scaledCachePath(const QString& name, int height, qreal ratio) {
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/" WT_BUNDLE_ID "/pictures/%1-h%2@%3.argb").arg(file).arg(height).arg(ratio);
}

QImage readScaled(const QString& path, const ScaledHeader& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    ScaledHeader header;
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header ||
        std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
        header.version != expected.version || header.sourceSize != expected.sourceSize ||
        header.sourceModified != expected.sourceModified || header.width <= 0 || header.height <= 0 ||
        header.width > 16384 || header.height > 16384) {
        return {};
    }
    QImage image(header.width, header.height, QImage::Format_ARGB32_Premultiplied);
    const qint64 bytes = image.sizeInBytes();
    // A short or long file is a torn write: made again.
    if (image.isNull() || file.size() != static_cast<qint64>(sizeof header) + bytes ||
        file.read(reinterpret_cast<char*>(image.bits()), bytes) != bytes) {
        return {};
    }
    return image;
}

void writeScaled(const QString& path, ScaledHeader header, const QImage& image) {
    header.width = image.width();
    header.height = image.height();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return;
    }
    // Only a cache: no sync; a torn file fails its check and is made again.
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    const bool written = file.write(reinterpret_cast<const char*>(&header), sizeof header) == sizeof header &&
                         file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) ==
                             image.sizeInBytes() &&
                         file.flush();
    file.close();
    if (!written || !(QFile::remove(path) || !QFile::exists(path)) || !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
    }
}

// The original with the fewest pixels that still fills `pixelHeight`: the plain picture when it is tall
// enough (decoding the one at twice the pixels would take four times the time and memory for nothing),
// else the one at twice the pixels (`doubled`, empty when there is none). Decoded straight to an image,
// with no pixmap copy.
QImage readAtLeast(const QString& plain, const QString& doubled, int pixelHeight) {
    QImageReader reader(plain);
    nameFormat(reader, plain);
    const QSize plainSize = reader.size();
    if (!doubled.isEmpty() && !(plainSize.isValid() && plainSize.height() >= pixelHeight)) {
        if (QImage picture = readPicture(doubled); !picture.isNull()) {
            return picture;
        }
    }
    QImage picture = reader.read();
    // Named for another format than it holds: found out from its content.
    return picture.isNull() ? QImage(plain) : picture;
}

} // namespace

namespace {

QString scaledKey(const QString& name, int height, qreal ratio) {
    return QStringLiteral("%1@h%2x%3").arg(name).arg(height).arg(ratio);
}

bool scaledArgumentsValid(const QString& name, int height, qreal ratio) {
    return !name.isEmpty() && height > 0 && ratio > 0;
}

ScaledHeader headerOf(qint64 sourceSize, qint64 sourceModified) {
    ScaledHeader header;
    header.sourceSize = sourceSize;
    header.sourceModified = sourceModified;
    return header;
}

} // namespace

bool Bundle::scaledSource(const QString& name, int height, qreal ratio, ScaledSource& source) const {
    QString plain = pathForResource(name);
    if (plain.isEmpty()) {
        plain = pathForResource(name, QStringLiteral("png"));
    }
    const QFileInfo original(plain);
    if (plain.isEmpty() || !original.exists()) {
        return false;
    }
    source.plain = plain;
    source.doubled = pathForResource(original.completeBaseName() + QStringLiteral("@2x"), original.suffix());
    source.sourceSize = original.size();
    source.sourceModified = original.lastModified().toMSecsSinceEpoch();
    source.cachePath = scaledCachePath(name, height, ratio);
    source.pixelHeight = qRound(height * ratio);
    return true;
}

Bundle::Scaled Bundle::makeScaled(const ScaledSource& source) {
    QImage image = readScaled(source.cachePath, headerOf(source.sourceSize, source.sourceModified));
    if (!image.isNull()) {
        return {image, false};
    }
    const QImage full = readAtLeast(source.plain, source.doubled, source.pixelHeight);
    if (full.isNull()) {
        return {};
    }
    return {full.scaledToHeight(source.pixelHeight, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied),
            true};
}

QPixmap Bundle::scaledImageNamed(const QString& name, int height, qreal ratio) const {
    if (!scaledArgumentsValid(name, height, ratio)) {
        return {};
    }
    const QString key = scaledKey(name, height, ratio);
    if (const auto cached = m_images.constFind(key); cached != m_images.constEnd()) {
        return *cached;
    }
    ScaledSource source;
    Scaled scaled;
    if (const auto preparing = m_preparing.constFind(key); preparing != m_preparing.constEnd()) {
        source = preparing->first;
        scaled = preparing->second.result();
        m_preparing.erase(preparing);
    } else if (scaledSource(name, height, ratio, source)) {
        scaled = makeScaled(source);
    } else {
        return {};
    }
    if (scaled.image.isNull()) {
        log(QStringLiteral("Picture cannot be read: %1").arg(source.plain));
        return {};
    }
    if (scaled.decoded) {
        // Kept for the next launch; a picture of the first screen is written once that screen shows. The
        // path is taken now: one prepared under another cache folder (a test's earlier home) is not
        // written back there.
        const QString cachePath = scaledCachePath(name, height, ratio);
        const ScaledHeader header = headerOf(source.sourceSize, source.sourceModified);
        const QImage image = scaled.image;
        Application* application = Application::shared();
        if (application && !application->hasPainted()) {
            application->performAfterFirstPaint(QCoreApplication::instance(), [cachePath, header, image] {
                writeScaled(cachePath, header, image);
            });
        } else {
            writeScaled(cachePath, header, image);
        }
    }
    QPixmap picture = QPixmap::fromImage(scaled.image);
    picture.setDevicePixelRatio(ratio);
    m_images.insert(key, picture);
    return picture;
}

void Bundle::prepareScaledImage(const QString& name, int height, qreal ratio) const {
    if (!scaledArgumentsValid(name, height, ratio)) {
        return;
    }
    const QString key = scaledKey(name, height, ratio);
    ScaledSource source;
    if (m_images.contains(key) || m_preparing.contains(key) || !scaledSource(name, height, ratio, source)) {
        return;
    }
    // A kept picture is read in place sooner than a thread starts; the worker is for decoding and scaling.
    if (QFileInfo::exists(source.cachePath)) {
        return;
    }
    m_preparing.insert(key, {source, QtConcurrent::run([source] { return makeScaled(source); })});
}

} // namespace platform
