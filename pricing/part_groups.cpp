/*
 * Builds and runs the part-group query and copies its result into the partial summary.
 * buildGroupQuery checks up to three user conditions against the field and operator lists and
 * produces SQL text with named parameters. select binds those parameters into q1 and opens it.
 * copyToPartial replaces the partial summary's rows with one row per part q1 returned. Rejected
 * conditions and a failing select both end in the kGroupSelectionFailed message.
 */
#include "pricing/part_groups.h"

#include "store/format/format.h"

#include <algorithm>

namespace pricing {

using store::Value;

const char* const kGroupSelectionFailed =
    "Árucsoport kiválasztásánál az érték mezőben\rcsak egész szám adható meg százalék\rjel "
    "nélkül, a feltétel mezőben csak\r =, vagy <> jel állhat!";

namespace {

// Every statement starts from this join. The trailing space lets the where clause follow directly,
// and with no condition in use the whole join is returned.
constexpr const char* kBase = "select bsnr,artikel,Bezeichn, nemet,szerb,grupp,wg from arlista "
                              "inner join csoport on arlista.grupp = csoport.pg ";

// A value on these two fields is bound as an integer; values on all other fields are bound as
// text.
bool numberField(const std::string& field) {
    return store::equalsNoCase(field, "Grupp") || store::equalsNoCase(field, "wg");
}

} // namespace

const std::vector<GroupField>& groupFieldChoices() {
    static const std::vector<GroupField> choices = {{"Nics szűrés", ""},
                                                    {"Cikk szám (Hosszú)", "Artikel"},
                                                    {"Megnevezés (Magyar)", "Bezeichn"},
                                                    {"Megnevezés (Német)", "Nemet"},
                                                    {"Megnevezés (Szerb)", "Szerb"},
                                                    {"BSNR kód (rövid)", "BSNR"},
                                                    {"Cikk csoport", "Grupp"},
                                                    {"Áru csoport", "wg"}};
    return choices;
}

// Only the case of the negated Like differs between positions. buildGroupQuery compares operators
// case-insensitively, so either spelling passes at any position.
std::vector<std::string> groupOperators(bool firstCondition) {
    return {"Like", "=", "<>", firstCondition ? "Not Like" : "not like", "<", ">", "<=", ">="};
}

std::optional<GroupQuery> buildGroupQuery(const std::array<GroupCondition, 3>& conditions) {
    GroupQuery q;
    std::string where;
    bool secondUsed = false;
    for (size_t i = 0; i < conditions.size(); ++i) {
        const GroupCondition& c = conditions[i];
        const auto& choices = groupFieldChoices();
        // A field position outside the list rejects the whole query, while the first entry's empty
        // field only skips the condition.
        if (c.field < 0 || c.field >= static_cast<int>(choices.size())) {
            return std::nullopt;
        }
        const std::string field = choices[static_cast<size_t>(c.field)].field;
        // The first condition needs no join word; a later condition without one is skipped, not
        // rejected.
        const bool joined = i == 0 || !c.logic.empty();
        if (field.empty() || c.op.empty() || c.value.empty() || !joined) {
            continue;
        }
        // The third condition counts only when the second was used, so leaving the second blank
        // also drops the third.
        if (i == 2 && !secondUsed) {
            continue;
        }
        const auto ops = groupOperators(i == 0);
        if (std::none_of(ops.begin(), ops.end(),
                         [&](const std::string& o) { return store::equalsNoCase(o, c.op); })) {
            return std::nullopt;
        }
        // The join word is checked only once an earlier condition was used. A second condition
        // after an unused first therefore joins nothing, and its word is not written.
        if (!where.empty() && !store::equalsNoCase(c.logic, "OR") &&
            !store::equalsNoCase(c.logic, "AND")) {
            return std::nullopt;
        }
        // Parameter names follow the condition's position, so the third condition binds :v3 even
        // when the first was skipped.
        const std::string name = ":v" + std::to_string(i + 1);
        if (numberField(field)) {
            // A number field takes only a whole number: '10' binds 10, while '10%' or 'x' rejects
            // the query.
            const auto n = store::fmt::parseInt(c.value);
            if (!n) {
                return std::nullopt;
            }
            q.params.emplace_back(name, Value(*n));
        } else {
            q.params.emplace_back(name, Value(c.value));
        }
        // The operator is written into the text as chosen, and the value appears only as a
        // parameter, e.g. (Grupp =(:v2)).
        const std::string condition = "(" + field + " " + c.op + "(" + name + "))";
        if (where.empty()) {
            where = "where " + condition;
        } else {
            // Different join words bracket the first two conditions. Inserting after the six
            // characters of 'where ' turns where (a)AND(b) into where ((a)AND(b)), and then OR(c)
            // is appended.
            if (i == 2 && !store::equalsNoCase(conditions[1].logic, c.logic)) {
                where.insert(6, "(");
                where += ")";
            }
            where += c.logic + condition;
        }
        if (i == 1) {
            secondUsed = true;
        }
    }
    q.sql = kBase + where;
    return q;
}

PartGroupSelection::PartGroupSelection(store::TDM& dm, store::Messages& messages)
    : q1(dm.session(), "q1"), dm_(dm), messages_(messages) {
    q1.setAlias("diploma");
}

int PartGroupSelection::select(const std::array<GroupCondition, 3>& conditions) {
    // q1 is closed first, so a rejected or failing selection leaves no earlier result open.
    q1.close();
    const auto query = buildGroupQuery(conditions);
    if (!query) {
        messages_.showMessage(kGroupSelectionFailed);
        return -1;
    }
    try {
        q1.setSql(query->sql);
        // Bindings from an earlier selection are cleared before this selection's are set.
        q1.clearParams();
        for (const auto& [name, value] : query->params) {
            q1.setParam(name, value);
        }
        q1.open();
        return q1.recordCount();
    } catch (const std::exception&) {
        q1.close();
        messages_.showMessage(kGroupSelectionFailed);
        return -1;
    }
}

int PartGroupSelection::copyToPartial(const std::function<void(int)>& progress) {
    store::Table& resz = dm_.Tblreszossz;
    int copied = 0;
    const bool ok = store::guarded(messages_, [&] {
        store::openIfClosed(resz);
        // A pending edit of the summary is cancelled, not posted, before its rows are removed.
        if (resz.state() != store::DataSetState::Browse) {
            resz.cancel();
        }
        resz.disableControls();
        try {
            // The loop ends only when the table is empty, deleting whichever row is current each
            // time.
            for (resz.first(); !resz.isEmpty();) {
                resz.deleteRecord();
            }
            // With no open query the summary is only emptied, and 0 is returned.
            const int n = q1.active() ? q1.recordCount() : 0;
            store::Field* bsnr = q1.active() ? &q1.fieldByName("bsnr") : nullptr;
            if (bsnr) {
                for (q1.first(); !q1.eof(); q1.next()) {
                    resz.append();
                    resz.fieldByName("BSNR").setAsString(bsnr->asString());
                    resz.fieldByName("Darab").setAsInteger(1);
                    resz.post();
                    ++copied;
                    if (progress) {
                        // The percentage uses integer division: the 3rd of 8 rows reports 37.
                        progress(copied * 100 / n);
                    }
                }
                // q1 is put back on its first row after the copy.
                q1.first();
            }
        } catch (...) {
            try {
                resz.rollbackGroupedWrites();
            } catch (...) { // the failure is reported below
            }
            resz.enableControls();
            throw;
        }
        resz.enableControls();
    });
    return ok ? copied : -1;
}

} // namespace pricing
