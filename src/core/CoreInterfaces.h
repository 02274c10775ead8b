#pragma once

namespace core {

// Registers the interface files of the core views (the common pop-up).
void registerInterfaces();

} // namespace core
