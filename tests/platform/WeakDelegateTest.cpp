#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <memory>

using platform::PickerView;

namespace {

struct Choices : platform::PickerViewDataSource, platform::PickerViewDelegate {
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return 3; }
};

// A screen's shape: the control lives in a base that goes after the delegate part, as a view controller's
// view does. What the control sees from there is recorded.
struct ControlHolder {
    std::unique_ptr<PickerView> picker = std::make_unique<PickerView>();
    bool* sawNone = nullptr;
    ~ControlHolder() { *sawNone = picker->delegate() == nullptr && picker->dataSource() == nullptr; }
};

struct Screen : ControlHolder, Choices {
    explicit Screen(bool* result) {
        sawNone = result;
        picker->setDataSource(this);
        picker->setDelegate(this);
    }
    // No unsetting here: the delegate parts end before the holder's destructor runs.
};

} // namespace

TEST(WeakDelegateTest, AGoneDelegateReadsAsNoneAndACopyKeepsItsOwnLife) {
    PickerView picker;
    auto original = std::make_unique<Choices>();
    Choices copy = *original;
    picker.setDelegate(original.get());
    picker.setDataSource(original.get());
    EXPECT_EQ(picker.delegate(), original.get());
    EXPECT_EQ(picker.numberOfRowsInComponent(0), 3);

    platform::WeakDelegate<platform::PickerViewDelegate> held = &copy;
    original.reset();
    EXPECT_EQ(picker.delegate(), nullptr);
    EXPECT_EQ(picker.dataSource(), nullptr);
    EXPECT_EQ(held.get(), &copy);

    platform::WeakDelegate<platform::TableViewDelegate> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
}

TEST(WeakDelegateTest, AScreenTornDownWithoutUnsettingLeavesItsControlWithNone) {
    bool sawNone = false;
    { Screen screen(&sawNone); }
    EXPECT_TRUE(sawNone);
}
