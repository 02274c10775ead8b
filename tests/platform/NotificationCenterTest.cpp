/*
 * Checks the shared notification centre: who is called for a post, in which order, and what
 * happens when callbacks change the registrations or post again. Observers are told apart by
 * address alone, so plain local integers serve as them. Each callback appends to a local list, and
 * since delivery is synchronous the list can be compared as soon as post() returns.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Notification;

// Lets Google Test show strings as readable text in failure messages. It finds this overload
// through the argument's type, so it stands in the global namespace with QString and not in the
// unnamed one.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
using platform::NotificationCenter;

namespace {

NotificationCenter& center() {
    return NotificationCenter::defaultCenter();
}

} // namespace

TEST(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderByName) {
    int a = 0;
    int b = 0;
    int c = 0;
    std::vector<QString> calls;
    // Registered before a on purpose: "b" coming first below shows that registration order
    // decides, not the name or the order of declaration.
    center().addObserver(&b, "Changed", [&](const Notification& n) { calls.push_back("b " + n.name); });
    center().addObserver(&a, "Changed",
                         [&](const Notification& n) { calls.push_back("a " + n.object.toString()); });
    center().addObserver(&c, "Other", [&](const Notification&) { calls.push_back("c"); });
    EXPECT_EQ(center().observerCount("Changed"), 2u);
    EXPECT_EQ(center().observerCount("Nobody"), 0u);

    center().post("Changed", QString("payload"));
    EXPECT_EQ(calls, (std::vector<QString>{"b Changed", "a payload"}));

    calls.clear();
    center().post("Other");
    center().post("Nobody");
    EXPECT_EQ(calls, std::vector<QString>{"c"});
}

TEST(NotificationCenterTest, RemovingObservers) {
    int a = 0;
    int b = 0;
    std::vector<QString> calls;
    center().addObserver(&a, "One", [&](const Notification&) { calls.push_back("a one"); });
    center().addObserver(&a, "Two", [&](const Notification&) { calls.push_back("a two"); });
    center().addObserver(&b, "One", [&](const Notification&) { calls.push_back("b one"); });

    // With a name given, only that registration goes; a still hears "Two".
    center().removeObserver(&a, "One");
    center().post("One");
    center().post("Two");
    EXPECT_EQ(calls, (std::vector<QString>{"b one", "a two"}));

    calls.clear();
    center().removeObserver(&a);
    // Removing an observer that is no longer registered does nothing.
    center().removeObserver(&a);
    center().post("One");
    center().post("Two");
    EXPECT_EQ(calls, std::vector<QString>{"b one"});

    center().reset();
    EXPECT_EQ(center().observerCount("One"), 0u);
}

TEST(NotificationCenterTest, ChangesDuringDelivery) {
    int a = 0;
    int b = 0;
    int c = 0;
    int late = 0;
    std::vector<QString> calls;
    center().addObserver(&a, "Tick", [&](const Notification&) {
        calls.push_back("a");
        // The callback goes on using its captures after this, so the centre must keep it alive
        // until it returns.
        center().removeObserver(&a); // removes itself while running
        center().removeObserver(&b); // and the next one, which then gets no call
        center().addObserver(&late, "Tick", [&](const Notification&) { calls.push_back("late"); });
    });
    center().addObserver(&b, "Tick", [&](const Notification&) { calls.push_back("b"); });
    center().addObserver(&c, "Tick", [&](const Notification&) { calls.push_back("c"); });

    center().post("Tick");
    // The observer added during the delivery has to wait for the next post, and c is still reached
    // although the two before it were removed.
    EXPECT_EQ(calls, (std::vector<QString>{"a", "c"}));

    calls.clear();
    center().post("Tick");
    EXPECT_EQ(calls, (std::vector<QString>{"c", "late"}));
}

TEST(NotificationCenterTest, NestedPostReachesWhoIsRegisteredNow) {
    int a = 0;
    int b = 0;
    std::vector<QString> calls;
    center().addObserver(&a, "Outer", [&](const Notification&) {
        calls.push_back("a outer");
        // Delivered in full before the next line runs, so b's entry falls between the two of a.
        // The number 5 reaches b as the object and reads "5" as text.
        center().post("Inner", 5);
        calls.push_back("a outer done");
    });
    center().addObserver(&b, "Inner",
                         [&](const Notification& n) { calls.push_back("b inner " + n.object.toString()); });
    center().post("Outer");
    EXPECT_EQ(calls, (std::vector<QString>{"a outer", "b inner 5", "a outer done"}));
}

TEST(NotificationCenterTest, EmptyNameHearsEverything) {
    int any = 0;
    std::vector<QString> heard;
    // Registered under no name, it gets posts of every name, with or without an object, and learns
    // from the notification which one it was.
    center().addObserver(&any, QString(), [&](const Notification& n) { heard.push_back(n.name); });
    center().post("First", 1);
    center().post("Second");
    EXPECT_EQ(heard, (std::vector<QString>{"First", "Second"}));
}
