/*
 * Runs the stock window's commands against the stock table Tblkeszlet and the partial summary
 * Tblreszossz. Each step that may fail is wrapped in store::guarded, and a false result from it
 * counts as a failed step. The count filter choices are stored in rules_.state and take effect
 * through the private refilter, which posts any pending edit first. Deleting empty rows walks only
 * the rows the filter lets through, while the password command empties the whole table. The copy
 * command removes and appends partial-summary rows through one Booking, which is committed at the
 * end or undone on any exception.
 */
#include "stock/view.h"

#include "stock/booking.h"
#include "store/engine/table.h"

namespace stock {

using store::Value;

StockView::StockView(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages)
    : dm_(dm), rules_(rules), messages_(messages) {}

// Opens the table when needed and switches its filter on before refiltering, so the view starts on
// the first row that passes the current rules state.
void StockView::FormActivate() {
    store::guarded(messages_, [this] {
        store::Table& t = dm_.Tblkeszlet;
        store::openIfClosed(t);
        t.setFiltered(true);
        t.refilter();
        t.first();
    });
}

// A row still being edited or inserted is posted before refilter, so the filter runs over saved
// data; nothing happens while the table is closed.
void StockView::refilter() {
    store::guarded(messages_, [this] {
        store::Table& t = dm_.Tblkeszlet;
        if (t.active()) {
            if (t.state() != store::DataSetState::Browse) {
                t.post();
            }
            t.refilter();
            t.first();
        }
    });
}

// Each change handler stores the new value in the shared rules state before refiltering, and the
// list then restarts on its first row.
void StockView::RDPrakt2Click(int index) {
    rules_.state.RDPrakt2 = index;
    refilter();
}

void StockView::EnagyobbChange(const std::string& text) {
    rules_.state.Enagyobb = text;
    refilter();
}

void StockView::EkissebbChange(const std::string& text) {
    rules_.state.Ekissebb = text;
    refilter();
}

void StockView::ERkeresChange(const std::string& text) {
    store::guarded(messages_, [&] {
        store::Table& t = dm_.Tblkeszlet;
        if (!t.active()) {
            return;
        }
        if (t.state() != store::DataSetState::Browse) {
            t.post();
        }
        // Example: with part numbers A10 and B20, the text B1 lands on B20, while the text C lands
        // past the end, which the next step turns into B20.
        t.findNearest({Value(text)});
        if (t.eof() && !t.isEmpty()) {
            t.last(); // past every part number: the last one is the nearest
        }
    });
}

int StockView::NullErtekClick() {
    int deleted = 0;
    store::guarded(messages_, [&] {
        store::Table& t = dm_.Tblkeszlet;
        store::openIfClosed(t);
        if (t.state() != store::DataSetState::Browse) {
            t.post();
        }
        // The loop relies on deleteRecord leaving the cursor on the following row, so next runs
        // only for kept rows. Example: counts 0, 5 and empty give two deletions, a return of 2 and
        // one row left.
        store::ControlsDisabled grouped(t);
        t.first();
        while (!t.eof()) {
            store::Field& darab = t.fieldByName("Darab");
            if (darab.isNull() || darab.asInteger() == 0) {
                t.deleteRecord();
                ++deleted;
            } else {
                t.next();
            }
        }
        t.first();
    });
    return deleted;
}

bool StockView::TeljesKeszletClick() {
    const auto answer =
        messages_.passwordBox("Jelszó megadása törléshez", "Kérem adja meg a jelszót");
    // A cancelled prompt gives no answer and is treated like a wrong password.
    if (!answer || *answer != kPassword) {
        messages_.showMessage("A jelszó hibás");
        return false;
    }
    return store::guarded(messages_, [this] {
        store::Table& t = dm_.Tblkeszlet;
        store::openIfClosed(t);
        // A pending edit is cancelled rather than posted, since every row is removed anyway.
        if (t.state() != store::DataSetState::Browse) {
            t.cancel();
        }
        t.emptyTable();
    });
}

bool StockView::MasolasClick() {
    if (!messages_.yesNo("A részösszesítő tartalma elvész!\rBiztos törölni akarja?")) {
        return false;
    }
    store::Table& stock = dm_.Tblkeszlet;
    store::Table& partial = dm_.Tblreszossz;
    bool ready = store::guarded(messages_, [&] {
        store::openIfClosed(stock);
        store::openIfClosed(partial);
        for (store::Table* t : {&stock, &partial}) {
            if (t->state() != store::DataSetState::Browse) {
                t->post();
            }
        }
    });
    if (!ready) {
        return false;
    }
    // The copy starts from this bookmark: with five listed rows and the cursor on the third, three
    // rows are appended, and the cursor is brought back here afterwards.
    const store::Bookmark from = stock.bookmark();
    Booking booking({&partial});
    try {
        // the partial summary is emptied and filled in one go: a failure leaves it as it was
        while (!partial.isEmpty()) {
            partial.first();
            booking.remove(partial);
        }
        // Only a nonzero bookmark leads to copying; otherwise the summary is just emptied and
        // committed.
        if (from != 0) {
            store::ControlsDisabled still(stock);
            for (; !stock.eof(); stock.next()) {
                store::Field& darab = stock.fieldByName("Darab");
                booking.append(partial,
                               {{"BSNR", Value(stock.fieldByName("Bsnr").asString())},
                                {"Darab", Value(darab.isNull() ? int64_t{0} : darab.asInteger())}});
            }
            stock.gotoBookmark(from);
        }
        booking.commit();
    } catch (const store::Abort&) {
        booking.undo(); // a rule refused a row and said why
        return false;
    } catch (const std::exception& e) {
        std::string error;
        const bool restored = booking.undo(&error);
        messages_.error((restored ? "A másolás nem sikerült, a részösszesítő változatlan maradt.\r"
                                  : "A másolás nem sikerült, és a részösszesítő nem állítható "
                                    "vissza teljesen!\r") +
                        std::string(e.what()));
        return false;
    }
    // The summary cursor returns to its first row after the commit.
    store::guarded(messages_, [&] { partial.first(); });
    return true;
}

} // namespace stock
