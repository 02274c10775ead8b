#pragma once

class QTemporaryDir;

namespace bench {

// Points the trainer's XDG folders into a fresh temporary home and names the bundle, before Qt starts;
// false when the home could not be made.
bool useTemporaryHome(const QTemporaryDir& home, const char* bundleDir);

} // namespace bench
