/*
 * Maps the catalogue's cell names to factories in the shared interface registry, so that a cell
 * can be asked for by name; each factory call returns a newly allocated cell.
 */
#include "catalogue/CatalogueInterfaces.h"

#include "catalogue/CaloriesResultCellView.h"
#include "catalogue/ExerciseListCellView.h"
#include "catalogue/ResultCommonCellView.h"
#include "catalogue/ResultOtherCellView.h"
#include "catalogue/ResultsMenuCellView.h"

#include "platform/ui/InterfaceRegistry.h"

namespace catalogue {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("ExerciseListCellView"),
                                     [] { return new ExerciseListCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("ResultsMenuCellView"),
                                     [] { return new ResultsMenuCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("CaloriesResultCellView"),
                                     [] { return new CaloriesResultCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("ResultOtherCellView"),
                                     [] { return new ResultOtherCellView; });
    // One class serves both names and is told which one it was built for. The lambda copies only
    // the pointer, which stays valid after this function returns because it points to a string
    // literal.
    for (const char* name : {"ResultCommonCellView", "ResultCommonCellView_iPad"}) {
        platform::InterfaceRegistry::add(QLatin1String(name),
                                         [name] { return new ResultCommonCellView(QLatin1String(name)); });
    }
}

} // namespace catalogue
