#pragma once

#include <vector>

class QTemporaryDir;

namespace bench {

// Points the trainer's XDG folders into a fresh temporary home and names the bundle, before Qt starts;
// false when the home could not be made.
bool useTemporaryHome(const QTemporaryDir& home, const char* bundleDir);

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

} // namespace bench
