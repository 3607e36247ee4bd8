// The part-group selection "Alkatrész-csoport  kiválasztás": price-list parts chosen by up to
// three conditions over a read-only query of the price list joined with the product groups,
// and copied into the partial summary for printing. The user's values are bound as
// parameters, never written into the statement. No window here: TFrmsql shows it.
#pragma once

#include "store/engine/query.h"
#include "store/messages.h"
#include "store/tdm.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pricing {

// The field choices as the lists show them, with the field each stands for ("" for the first,
// no condition).
struct GroupField {
    const char* caption;
    const char* field;
};
const std::vector<GroupField>& groupFieldChoices();
// The operators of a condition (the first condition writes "Not Like", the others "not like").
std::vector<std::string> groupOperators(bool firstCondition);

struct GroupCondition {
    int field = 0;     // position in groupFieldChoices()
    std::string op;    // one of groupOperators()
    std::string value; // the user's text
    std::string logic; // "OR" / "AND": how the condition joins the ones before (not the first)
};

struct GroupQuery {
    std::string sql;
    std::vector<std::pair<std::string, store::Value>> params;
};

// The statement: the base query, then the conditions in use. A condition is used when its
// field, operator and value are set (and, after the first, its join word); the third only when
// the second is. When the second and third join words differ, the first two are bracketed
// together. A value of the number fields (Grupp, wg) must be a whole number; nullopt
// otherwise, and for a field or operator not in the lists.
std::optional<GroupQuery> buildGroupQuery(const std::array<GroupCondition, 3>& conditions);

extern const char* const kGroupSelectionFailed;

class PartGroupSelection {
public:
    PartGroupSelection(store::TDM& dm, store::Messages& messages);

    store::Query q1;

    // "Select": builds and runs the query; the number of rows, or -1 after the failure message.
    int select(const std::array<GroupCondition, 3>& conditions);

    // The selected parts into the emptied partial summary, each with quantity 1; `progress`
    // gets the whole percent done. One transaction: a failure leaves the partial summary as
    // it was. Returns the number of rows copied, -1 on failure.
    int copyToPartial(const std::function<void(int)>& progress = {});

private:
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace pricing
