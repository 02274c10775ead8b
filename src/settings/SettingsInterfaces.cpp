#include "settings/SettingsInterfaces.h"

#include "settings/NewSettingsCellView.h"

#include "platform/InterfaceRegistry.h"

namespace settings {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("NewSettingsCellView"),
                                     [] { return new NewSettingsCellView; });
}

} // namespace settings
