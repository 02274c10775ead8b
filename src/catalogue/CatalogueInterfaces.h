#pragma once

namespace catalogue {

// Registers the interface files of the exercise catalogue's views.
void registerInterfaces();

} // namespace catalogue
