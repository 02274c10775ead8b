/*
 * Registers builders for views and screens under a name and checks what is built when that name is
 * asked for. The registry is reached through static functions, with no object to create per test,
 * so the tests use names of their own. Views and screens have separate sets of names, and a bad
 * registration or an unknown name leaves a log line and gives null.
 */
#include "platform/ui/InterfaceRegistry.h"
#include "TestSupport.h"
#include "platform/ui/ViewController.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using platform::InterfaceRegistry;

namespace {

// The label has no parent, so whoever asks the registry for it owns it; the tests take it into a
// unique_ptr.
QWidget* labelled(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("m_lblTitle");
    return label;
}

TEST(InterfaceRegistryTest, BuildsANewViewForEveryRequest) {
    InterfaceRegistry::add("RegistryTestCell", [] { return labelled("first"); });
    EXPECT_TRUE(InterfaceRegistry::contains("RegistryTestCell"));
    std::unique_ptr<QWidget> one(InterfaceRegistry::make("RegistryTestCell"));
    std::unique_ptr<QWidget> two(InterfaceRegistry::make("RegistryTestCell"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(qobject_cast<QLabel*>(one.get())->text(), "first");
}

TEST(InterfaceRegistryTest, ALaterRegistrationReplacesTheEarlierOne) {
    InterfaceRegistry::add("RegistryTestView", [] { return labelled("old"); });
    InterfaceRegistry::add("RegistryTestView", [] { return labelled("new"); });
    std::unique_ptr<QWidget> view(InterfaceRegistry::make("RegistryTestView"));
    EXPECT_EQ(qobject_cast<QLabel*>(view.get())->text(), "new");
}

TEST(InterfaceRegistryTest, AnUnknownOrEmptyNameGivesNothingAndALogLine) {
    EXPECT_FALSE(InterfaceRegistry::contains("NoSuchInterface"));
    EXPECT_EQ(InterfaceRegistry::make("NoSuchInterface"), nullptr);
    InterfaceRegistry::add("", [] { return labelled("x"); });
    InterfaceRegistry::add("RegistryTestNothing", {});
    EXPECT_FALSE(InterfaceRegistry::contains(""));
    EXPECT_FALSE(InterfaceRegistry::contains("RegistryTestNothing"));
    EXPECT_EQ(testsupport::logCount("No interface file named NoSuchInterface"), 1);
    // One line for the failed make() and one for each of the two refused registrations; the
    // contains() calls add none.
    EXPECT_EQ(testsupport::logLines().size(), 3);
}

TEST(InterfaceRegistryTest, BuildsANewScreenOfItsNameForEveryOpening) {
    // Counts the builder's runs: two openings must give 2, so a screen kept from the first one is
    // not enough.
    int built = 0;
    InterfaceRegistry::addScreen("RegistryTestScreen", [&built] {
        ++built;
        return std::make_shared<platform::ViewController>();
    });
    const auto one = InterfaceRegistry::makeScreen("RegistryTestScreen");
    const auto two = InterfaceRegistry::makeScreen("RegistryTestScreen");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(built, 2);
    // Screens and interface files are named apart.
    EXPECT_FALSE(InterfaceRegistry::contains("RegistryTestScreen"));
}

TEST(InterfaceRegistryTest, AnUnknownScreenGivesNothingAndALogLine) {
    EXPECT_EQ(InterfaceRegistry::makeScreen("NoSuchScreen"), nullptr);
    InterfaceRegistry::addScreen("", [] { return std::make_shared<platform::ViewController>(); });
    // An empty builder is refused at registration, so the name stays unknown and nothing tries to
    // call the builder later.
    InterfaceRegistry::addScreen("RegistryTestNoScreen", {});
    EXPECT_EQ(InterfaceRegistry::makeScreen("RegistryTestNoScreen"), nullptr);
    EXPECT_EQ(testsupport::logCount("No screen named NoSuchScreen"), 1);
    // One for the empty name and one for the empty builder. The failed makeScreen() calls log a
    // different text.
    EXPECT_EQ(testsupport::logCount("InterfaceRegistry: ignoring a screen without name or builder"), 2);
}

} // namespace
