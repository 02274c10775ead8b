/*
 * Checks how the idiom, phone or pad, is chosen from the arguments or the screen, and what follows
 * from it for interface names and window sizes. The idiom is static state in Device, so the tests
 * set it themselves where they depend on a certain starting value.
 */
#include "platform/foundation/Device.h"
#include "TestSupport.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using platform::Device;
using platform::UserInterfaceIdiom;
using platform::Window;

namespace {

TEST(DeviceTest, TheIdiomArgumentDecides) {
    struct Case {
        QStringList arguments;
        UserInterfaceIdiom before;
        UserInterfaceIdiom after;
        int logLines;
    };
    // An unknown or missing value keeps the earlier idiom and logs one line; a bare "pad" without
    // the option is ignored silently.
    const Case cases[] = {
        {{"workout-trainer", "--idiom", "pad"}, UserInterfaceIdiom::Phone, UserInterfaceIdiom::Pad, 0},
        {{"workout-trainer", "--idiom=phone"}, UserInterfaceIdiom::Pad, UserInterfaceIdiom::Phone, 0},
        {{"workout-trainer", "--idiom=PAD", "--verbose"},
         UserInterfaceIdiom::Phone,
         UserInterfaceIdiom::Pad,
         0},
        {{"workout-trainer", "--idiom", "tablet"}, UserInterfaceIdiom::Phone, UserInterfaceIdiom::Phone, 1},
        {{"workout-trainer", "--idiom"}, UserInterfaceIdiom::Pad, UserInterfaceIdiom::Pad, 1},
        {{"workout-trainer", "pad"}, UserInterfaceIdiom::Phone, UserInterfaceIdiom::Phone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        testsupport::clearLog();
        // Where a choice should take effect, the starting idiom is the opposite one, so a parser
        // that did nothing would fail.
        Device::setIdiom(c.before);
        Device::parseArguments(c.arguments);
        EXPECT_EQ(Device::userInterfaceIdiom(), c.after);
        EXPECT_EQ(testsupport::logLines().size(), c.logLines);
    }
}

TEST(DeviceTest, WithoutAChoiceTheScreenDecides) {
    Device::setIdiom(std::nullopt);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The shorter side decides, so rotation does not matter: 1024 x 768 is large, 844 x 390 is
    // not.
    const bool large = std::min(screen.width(), screen.height()) >= 700;
    EXPECT_EQ(Device::isPad(), large);
}

TEST(DeviceTest, APadUsesTheTabletInterfaceFilesAndWindowSize) {
    EXPECT_EQ(Device::interfaceName("StartPreviewViewController"), "StartPreviewViewController");
    EXPECT_EQ(Window::defaultSize(), QSize(390, 844));
    Device::setIdiom(UserInterfaceIdiom::Pad);
    EXPECT_TRUE(Device::isPad());
    EXPECT_EQ(Device::interfaceName("StartPreviewViewController"), "StartPreviewViewController_iPad");
    EXPECT_EQ(Window::defaultSize(), QSize(1024, 768));
    // The window takes its size from the idiom in force when it is constructed, so the pad is set
    // first.
    Window window;
    EXPECT_EQ(window.size(), QSize(1024, 768));
    EXPECT_EQ(window.windowTitle(), "Workout Trainer");
}

TEST(DeviceTest, SystemVersionIsADottedNumber) {
    static const QRegularExpression dotted("^\\d+(\\.\\d+)*$");
    EXPECT_TRUE(dotted.match(Device::systemVersion()).hasMatch()) << Device::systemVersion().toStdString();
}

} // namespace
