#pragma once

namespace information {

// Registers the interface files of the information screens' views.
void registerInterfaces();

} // namespace information
