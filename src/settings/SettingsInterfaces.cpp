/*
 * Registers factories for the two menu cell types, under the same names the menu controllers pass
 * to Utility::getTableCellFromXib.
 */
#include "settings/SettingsInterfaces.h"

#include "settings/NewSettingsCellView.h"
#include "settings/SplitterCellView.h"

#include "platform/ui/InterfaceRegistry.h"

namespace settings {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("NewSettingsCellView"),
                                     [] { return new NewSettingsCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("SplitterCellView"), [] { return new SplitterCellView; });
}

} // namespace settings
