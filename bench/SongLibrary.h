#pragma once

#include <QString>

namespace bench {

// `songs` small tagged songs under `folder`, a twentieth of a second each, in albums of 100 by 17
// artists; false when one could not be written.
bool writeSongLibrary(const QString& folder, int songs);

} // namespace bench
