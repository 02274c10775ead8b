/*
 * Ties the names of the workout views to functions that make them, so that a view can be asked for
 * by name. Each call of such a function makes a new view and passes it no parent, so the code that
 * receives it has to see to its ownership.
 */
#include "workout/WorkoutInterfaces.h"

#include "workout/SessionEndCellView.h"
#include "workout/SessionEndHowView.h"
#include "workout/SessionItemView.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewItemCellView.h"
#include "workout/StartPreviewTitleCellView.h"

#include "platform/ui/InterfaceRegistry.h"

namespace workout {

void registerInterfaces() {
    // The compiler does not check these names: each has to equal the text that callers pass, such
    // as "StartPreviewDayView" in makeTile.
    platform::InterfaceRegistry::add(QStringLiteral("SessionEndCellView"),
                                     [] { return new SessionEndCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("SessionEndHowView"),
                                     [] { return new SessionEndHowView; });
    platform::InterfaceRegistry::add(QStringLiteral("SessionItemView"), [] { return new SessionItemView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewDayView"),
                                     [] { return new StartPreviewDayView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewTitleCellView"),
                                     [] { return new StartPreviewTitleCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewItemCellView"),
                                     [] { return new StartPreviewItemCellView; });
}

} // namespace workout
