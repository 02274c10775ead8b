#include "CoreInterfaces.h"

#include "AlertGUIView.h"

#include "InterfaceRegistry.h"

namespace core {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("AlertGUIView"), [] { return new AlertGUIView; });
}

} // namespace core
