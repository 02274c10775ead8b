#include "platform/InterfaceRegistry.h"
#include "TestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using platform::InterfaceRegistry;

namespace {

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
    EXPECT_EQ(testsupport::logLines().size(), 3);
}

} // namespace
