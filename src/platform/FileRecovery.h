#pragma once

#include <QString>

namespace platform::FileRecovery {

// Renames a file that cannot be used to "<path>.damaged-<date>-<time>" (numbered when taken), so that
// a new one can start in its place and nothing in it is lost. The new name, or empty when it stays.
QString moveAside(const QString& path);

} // namespace platform::FileRecovery
