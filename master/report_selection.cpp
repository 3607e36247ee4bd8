/*
 * Sets up the module and set lists for printing by relinking the data module's tables to the
 * current tarolo row. prepareModuleList and restoreModuleLink switch the module part rows' master
 * link on tarolo.Modulkod on or off. prepareSetList writes the computed set code into
 * tarolo.Vezkod, then links the sets to it.
 */
#include "master/report_selection.h"

#include "master/maintenance.h"

namespace master {

void prepareModuleList(store::TDM& dm, bool onlyChosen) {
    store::openIfClosed(dm.Tbltarol);
    store::Table& parts = dm.Tblmodulkarb;
    // A pending edit of a part row is dropped before its master link is changed.
    if (parts.active() && parts.state() != store::DataSetState::Browse) {
        parts.cancel();
    }
    if (onlyChosen) {
        parts.setMasterSource(&dm.Tbltarol, "modulkod");
    } else {
        parts.setMasterSource(nullptr, "");
    }
    store::openIfClosed(parts);
    parts.first();
}

bool moduleListFiltered(store::TDM& dm) {
    return dm.Tblmodulkarb.masterSource() == &dm.Tbltarol && dm.Tblmodulkarb.linkedBy("modulkod");
}

void restoreModuleLink(store::TDM& dm) {
    dm.Tblmodulkarb.setMasterSource(&dm.Tbltarol, "modulkod");
}

int32_t prepareSetList(store::TDM& dm, int hinge, int material) {
    store::Table& tarolo = dm.Tbltarol;
    store::openIfClosed(tarolo);
    const int64_t type = tarolo.isEmpty() ? 0 : tarolo.fieldByName("Kod").asInteger();
    const int32_t code = setCode(type, hinge, material);
    // An empty tarolo in Browse has no row to carry Vezkod, so the code is only returned.
    if (!tarolo.isEmpty() || tarolo.state() != store::DataSetState::Browse) {
        store::editIfBrowsing(tarolo);
        tarolo.fieldByName("Vezkod").setAsInteger(code);
        tarolo.post();
    }
    store::Table& sets = dm.Tblgarnitur;
    sets.setFiltered(false);
    sets.setMasterSource(&tarolo, "vezkod");
    store::openIfClosed(sets);
    sets.first();
    return code;
}

} // namespace master
