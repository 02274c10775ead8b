/*
 * Registers a factory for each of two table cell views under its class name; every call of a
 * factory makes a new cell without a parent.
 */
#include "information/InformationInterfaces.h"

#include "information/InfoListCellView.h"
#include "information/OtherAppListCellView.h"

#include "platform/ui/InterfaceRegistry.h"

namespace information {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("InfoListCellView"), [] { return new InfoListCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("OtherAppListCellView"),
                                     [] { return new OtherAppListCellView; });
}

} // namespace information
