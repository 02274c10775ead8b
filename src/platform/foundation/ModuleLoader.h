#pragma once

#include <QString>
#include <QStringList>

class QLibrary;

namespace platform {

// The trainer's own modules (libraries it loads on first use so that its start does not wait for them):
// installed beside the program's libraries, or in the build tree beside the bundle.
namespace ModuleLoader {

// The module `baseName` ("libwt-media"), loaded and kept for the life of the process; nullptr when none of
// its places holds one that loads, with what each place answered in `error`.
QLibrary* load(const QString& baseName, QString* error);
// Where the module `baseName` may be, in the order load tries them. It reads the application's and the
// bundle's folders: a load on a worker takes these from the main thread, since the application object
// may be going by the time the worker runs.
QStringList places(const QString& baseName);
// The first of `places` that loads, as load does.
QLibrary* loadFrom(const QStringList& places, QString* error);

} // namespace ModuleLoader

} // namespace platform
