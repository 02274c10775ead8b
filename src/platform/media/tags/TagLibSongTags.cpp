// The song tags module (see SongTagsModule.h): TagLib behind two plain functions.
#include "platform/media/SongTagsModule.h"

#include <QFile>

#include <audioproperties.h>
#include <fileref.h>
#include <tag.h>

namespace {

QString fromTag(const TagLib::String& text) {
    // Only the part that is kept is converted (a character more, for a pair cut at the end).
    const TagLib::String kept = text.size() > static_cast<unsigned>(platform::kMaxTagTextLength)
                                    ? text.substr(0, static_cast<unsigned>(platform::kMaxTagTextLength) + 1)
                                    : text;
    QString converted = QString::fromUtf8(kept.toCString(true)).trimmed();
    platform::cutTagText(converted);
    return converted;
}

} // namespace

// A file TagLib cannot make sense of is not playable.
extern "C" Q_DECL_EXPORT void wt_read_song_tags(const QString* path, platform::SongTags* out) {
    platform::SongTags& tags = *out;
    tags = {};
    const QByteArray name = QFile::encodeName(*path);
    TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Average);
    TagLib::AudioProperties* properties = file.isNull() ? nullptr : file.audioProperties();
    tags.playable = properties && file.file()->isValid() && properties->lengthInMilliseconds() > 0;
    if (!tags.playable) {
        return;
    }
    tags.seconds = properties->lengthInMilliseconds() / 1000.0;
    if (TagLib::Tag* tag = file.tag()) {
        tags.title = fromTag(tag->title());
        tags.artist = fromTag(tag->artist());
        tags.album = fromTag(tag->album());
    }
}

extern "C" Q_DECL_EXPORT void wt_song_extensions(QStringList* out) {
    QStringList& extensions = *out;
    extensions.clear();
    for (const TagLib::String& extension : TagLib::FileRef::defaultFileExtensions()) {
        extensions.append(QString::fromUtf8(extension.toCString(true)).toLower());
    }
}
