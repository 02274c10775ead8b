#include "catalogue/CatalogueInterfaces.h"

#include "catalogue/ExerciseListCellView.h"

#include "platform/InterfaceRegistry.h"

namespace catalogue {

void registerInterfaces() {
    platform::InterfaceRegistry::add(QStringLiteral("ExerciseListCellView"),
                                     [] { return new ExerciseListCellView; });
}

} // namespace catalogue
