#pragma once

namespace settings {

// Registers the interface files of the settings screens.
void registerInterfaces();

} // namespace settings
