#pragma once

namespace app {

// Registers, by name, every screen that one screen folder opens of another (platform::InterfaceRegistry::
// makeScreen), so that no screen library links another and the library graph stays a tree.
void registerOpenings();

} // namespace app
