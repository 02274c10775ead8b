#pragma once

#include <vector>

namespace screenshots {

class Stage;

// Renders one screen, in each of its states, on a stage not yet launched; false when a picture is
// missing.
struct Screen {
    const char* name;
    bool (*render)(Stage& stage);
};

const std::vector<Screen>& screens();

} // namespace screenshots
