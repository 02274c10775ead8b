#include "information/InformationInterfaces.h"

#include "information/InfoListCellView.h"

#include "platform/InterfaceRegistry.h"

namespace information {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("InfoListCellView"), [] { return new InfoListCellView; });
}

} // namespace information
