// The copy and sort tools opened from the maintenance dialog: a set copied to another type,
// hinge kind and material; the part rows of a module copied into an empty module; the display
// order of the window types renumbered. They work on the shared tables and the shared settings
// record tarolo, as the dialogs' pickers do.
#pragma once

#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"

#include <memory>
#include <string>

namespace master {

// "Garnitúra másolása": the source set is tarolo.Kod with the source hinge kind and material,
// the target tarolo.Vezkod with the target's.
class SetCopy {
public:
    SetCopy(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages);
    ~SetCopy();
    SetCopy(const SetCopy&) = delete;
    SetCopy& operator=(const SetCopy&) = delete;

    // The activation: the target types opened and the target type set to type 1.
    void FormActivate();
    // The closing: the target types closed.
    void FormClose();
    // The list of target types (tipus: Tipuskod, Megnevezes, sizes, names).
    store::Table& tblgmasol() { return *types_; }

    enum class Result { Copied, Same, Exists, Cancelled };
    // "Másol". Whatever the result, the maintenance dialog then shows the source set from its
    // first row.
    Result copy(int sourceHinge, int sourceMaterial, int targetHinge, int targetMaterial);

private:
    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    std::unique_ptr<store::Table> types_;
};

// "Modul másolás": the part rows of tarolo.Modulkod copied into the module tarolo.Nev.
enum class ModuleCopyResult { Copied, Same, TargetHasRows };
ModuleCopyResult copyModule(store::TDM& dm, store::Messages& messages);

// "Rendezés" > "Ok": every type, in the type list's current order, numbered start, start +
// step, ...; a step of 0 counts as 1. An entry that is not a whole number is reported and
// nothing is renumbered (false).
bool renumberTypes(store::TDM& dm, store::Messages& messages, const std::string& start,
                   const std::string& step);

} // namespace master
