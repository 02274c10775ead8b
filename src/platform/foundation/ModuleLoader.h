#pragma once

#include <QString>

class QLibrary;

namespace platform {

// The trainer's own modules (libraries it loads on first use so that its start does not wait for them):
// installed beside the program's libraries, or in the build tree beside the bundle.
namespace ModuleLoader {

// The module `baseName` ("libwt-media"), loaded and kept for the life of the process; nullptr when none of
// its places holds one that loads, with what each place answered in `error`.
QLibrary* load(const QString& baseName, QString* error);

} // namespace ModuleLoader

} // namespace platform
