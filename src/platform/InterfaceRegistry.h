#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

// Interface files by name: each maps to the code that builds its view (from its Qt Designer form), so
// that views and cells can be made "from the interface file named X".
class InterfaceRegistry {
public:
    using Factory = std::function<QWidget*()>;

    static void add(const QString& name, Factory factory);
    static bool contains(const QString& name);
    // A new view of that interface file, or nullptr when none is registered.
    static QWidget* make(const QString& name);
};

} // namespace platform
