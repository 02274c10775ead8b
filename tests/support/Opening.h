#pragma once

#include "TestSupport.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <utility>

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

namespace testsupport {

// A new `Screen` pushed onto `navigation` as a tap pushes it (animated), once its slide has ended.
template <typename Screen, typename... Args>
Screen* openScreen(platform::NavigationController& navigation, Args&&... args) {
    auto screen = std::make_shared<Screen>(std::forward<Args>(args)...);
    navigation.pushViewController(screen, true);
    advance(1);
    return screen.get();
}

// Scrolls row `row` of `table` into view and clicks it where a finger would: inside it, left of the
// disclosure indicator. The cell, or nullptr (nothing clicked) when the table has none there.
platform::TableViewCell* clickRow(platform::TableView* table, int row);

} // namespace testsupport
