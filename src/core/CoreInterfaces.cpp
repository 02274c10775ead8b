#include "core/CoreInterfaces.h"

#include "core/AlertGUIView.h"

#include "platform/ui/InterfaceRegistry.h"

namespace core {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("AlertGUIView"), [] { return new AlertGUIView; });
}

} // namespace core
