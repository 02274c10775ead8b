#pragma once

#include "core/AchievementIndex.h"

#include <functional>

namespace platform {
class ViewController;
}

// Right after an upgrade, until the launch has built what a screen's reads need, each of them reads every
// row: seconds of a frozen window on a long history. This runs the screen's load at once when its reads
// are ready, else shows the busy overlay and runs it once they are, the window going on meanwhile. True
// when it waits. Should the screen go or hide first, the overlay goes and nothing is loaded.
bool loadWhenIndexed(platform::ViewController& screen, AchievementIndexBuilder::Reads reads,
                     std::function<void()> load);
