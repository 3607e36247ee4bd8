// What the two print selection dialogs set up before the module list or the set list is
// printed: which module rows and which set the lists show.
#pragma once

#include "store/tdm.h"

#include <string>

namespace master {

// The module list: only the current module's rows (`onlyChosen`, "Szűrés") or every module's.
// The module part rows are opened.
void prepareModuleList(store::TDM& dm, bool onlyChosen);
// "Szűrés" as the dialog shows it on activation: the module part rows follow tarolo.Modulkod.
bool moduleListFiltered(store::TDM& dm);
// The module part rows follow tarolo.Modulkod again (the dialog closed).
void restoreModuleLink(store::TDM& dm);

// The set list: tarolo.Vezkod becomes the set of the current type (tarolo.Kod) with the chosen
// hinge kind and material, and the sets follow it, unfiltered. The set code.
int32_t prepareSetList(store::TDM& dm, int hinge, int material);

} // namespace master
