#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

class ViewController;

// Interface files by name: each maps to the code that builds its view (from its Qt Designer form), so
// that views and cells can be made "from the interface file named X". Screens too have names here, so that
// a screen can open another library's screen without linking it: whoever puts the libraries together
// registers them.
class InterfaceRegistry {
public:
    using Factory = std::function<QWidget*()>;
    using ScreenFactory = std::function<std::shared_ptr<ViewController>()>;

    static void add(const QString& name, Factory factory);
    static bool contains(const QString& name);
    // A new view of that interface file, or nullptr when none is registered.
    static QWidget* make(const QString& name);

    static void addScreen(const QString& name, ScreenFactory factory);
    // A new screen of that name, or nullptr (and a log line) when none is registered.
    static std::shared_ptr<ViewController> makeScreen(const QString& name);
};

} // namespace platform
