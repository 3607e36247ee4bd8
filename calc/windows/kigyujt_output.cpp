// The collection window's printed and previewed summaries, the discount list and the log.
#include "calc/collection.h"
#include "calc/description.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "calc/windows/kigyujt_parts.h"
#include "reports/printing.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/grid_layout.h"
#include "ui/qt_messages.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>

namespace calc {

namespace fs = std::filesystem;
using namespace kigyujt;

// ---------------------------------------------------------------- printing

void TFrmkigyujt::MegtekintClick(int tag) {
    // The tag picks both the list and the output. Tag 1 prints the partial list, 2 previews it,
    // and 3 prints the whole collection. Any other tag previews the whole collection. Only tag 3
    // adds the log, and only when "naplo" is set.
    const bool partial = tag == 1 || tag == 2;
    const bool print = tag == 1 || tag == 3;
    store::Table& list = partial ? dm_.Tblreszossz : dm_.tblkigyujt;
    bool cancelled = false;
    store::guarded(messages_, [&] {
        fillWindowBlock(tag);
        bindSummary(list);
        // Cancelling the notes returns from the lambda before anything is output, and the flag
        // stops the discount step below.
        if (!fillCustomerBlock(print)) {
            cancelled = true;
            return;
        }
        output(summary_.QRposszesit, *summaryPrinter_, print);
        if (tag == 3 && settingFlag("naplo").value_or(false)) {
            store::openIfClosed(dm_.tblnaplo);
            log_.bind(dm_.tblnaplo);
            output(log_.Qrnaplo, *logPrinter_, true);
        }
    });
    // the notes were cancelled: nothing is printed and nothing more is asked
    if (cancelled || !shell || !shell->values().Engedmenylista) {
        return;
    }
    if (!print) {
        outputDiscounts(false);
        return;
    }
    if (messages_.yesNo("Nyomtatja az engedményeket is?")) {
        outputDiscounts(true);
    }
}

// Both blocks are cleared, so this summary has neither the window description nor the customer
// block, whatever an earlier output left there.
void TFrmkigyujt::printOrderSummary(bool print) {
    store::guarded(messages_, [&] {
        summary_.clearWindow();
        summary_.clearCustomer();
        bindSummary(dm_.tblkigyujt);
        output(summary_.QRposszesit, *summaryPrinter_, print);
    });
}

void TFrmkigyujt::printPartialList(bool print) {
    store::guarded(messages_, [&] {
        summary_.clearWindow();
        summary_.clearCustomer();
        bindSummary(dm_.Tblreszossz);
        output(summary_.QRposszesit, *summaryPrinter_, print);
    });
}

// The settings are applied again on every bind, so each output follows the settings as they stand
// at that moment.
void TFrmkigyujt::bindSummary(store::Table& list) {
    store::openIfClosed(list);
    summary_.bind(list);
    applyReportSettings();
}

// The customer block by "Vevő megjelenítés"; false when the user cancelled the notes.
bool TFrmkigyujt::fillCustomerBlock(bool print) {
    // With no customerBlock callback, or with "vevo" off or missing, the block is cleared and
    // output goes on. Only a callback that returns nothing counts as a cancel.
    if (!customerBlock || !settingFlag("vevo").value_or(false)) {
        summary_.clearCustomer();
        return true;
    }
    const std::optional<reports::CustomerBlock> block = customerBlock(print);
    if (!block) {
        summary_.clearCustomer();
        return false;
    }
    summary_.setCustomer(*block);
    return true;
}

// The discount list over the shown discount groups, opened for it and closed again.
void TFrmkigyujt::outputDiscounts(bool print) {
    // The discount table is closed both after the output and when the output throws. It then
    // rethrows, so guarded still sees the error.
    store::guarded(messages_, [this, print] {
        store::Table& t = dm_.Tblqrabat;
        t.open();
        discounts_.bind(t);
        try {
            output(discounts_.QRPrabat, *discountPrinter_, print);
        } catch (...) {
            t.close();
            throw;
        }
        t.close();
    });
}

void TFrmkigyujt::printerSetup() {
    summaryPrinter_->printerSetup(this);
}

void TFrmkigyujt::fillWindowBlock(int tag) {
    // The window description is filled only for the partial tags 1 and 2, during a new collection
    // and while data entry exists. In every other case it is cleared.
    if (!collection_.Ujkigyujtes || (tag != 1 && tag != 2) || !dataEntry) {
        summary_.clearWindow();
        return;
    }
    calc::DescriptionInputs in;
    in.typeName = ui::ss(dataEntry->DBLCtipus->currentText());
    in.Profilvaltva = collection_.Profilvaltva;
    if (in.Profilvaltva) {
        in.profileName = currentProfileName();
    }
    reports::WindowDescription d = calc::describeWindow(dataEntry->model(), in);
    // the picture is the one data entry shows, none when it shows none
    summary_.setTypePicture(dataEntry->pictureFile());
    // The picture travels separately as data entry's shown file, so the description's own picture
    // is dropped and cannot override it.
    d.picture.clear();
    summary_.setWindow(d);
}

// What the settings give the summary report: language, article code, price or weight column,
// prices visible, the forint masks of the exchange rate, version, date of the first start and
// the footer.
void TFrmkigyujt::applyReportSettings() {
    // The language index is clamped before the cast, so an index of 7 gives language 4 and a
    // negative index gives 0.
    const auto language = static_cast<reports::Language>(std::clamp(Nyelvindex(), 0, 4));
    summary_.setLanguage(language);
    // A missing "penz" counts as 0, so the second code is shown only when it is stored as 1.
    summary_.setSecondCode(settingInt("penz").value_or(0) == 1);
    // A missing "suly" defaults to 1, which gives the weight column. Only a stored 0 gives unit
    // prices.
    summary_.setPriceColumn(settingInt("suly").value_or(1) == 0 ? reports::PriceColumn::UnitPrice
                                                                : reports::PriceColumn::Weight,
                            language);
    // Without a shell, prices are always visible. With one, they are visible only when "arlat" is
    // set.
    summary_.setPricesVisible(shell ? settingFlag("arlat").value_or(false) : true);
    store::Table& tarolo = dm_.Tbltarol;
    if (tarolo.active() && !tarolo.isEmpty()) {
        summary_.bindSettings(tarolo);
        // A zero or negative rate, an empty settings table or a closed one leaves the report's
        // earlier rate in place.
        if (const double rate = tarolo.fieldByName("Arfolyam").asFloat(); rate > 0) {
            summary_.setExchangeRate(rate);
        }
    }
    if (shell) {
        if (!shell->values().reportVersion.empty()) {
            summary_.setVersion(shell->values().reportVersion);
        }
        // The install date is always assigned, even when empty. The version and footer are
        // replaced only when non-empty.
        summary_.QRposszesit.element("Qinst").text = shell->values().reportInstallDate;
        if (!shell->values().reportFooter.empty()) {
            summary_.setFooterLines(footerLines(shell->values().reportFooter));
        }
    }
}

bool TFrmkigyujt::output(reports::engine::Report& report, reports::ReportPrinter& printer,
                         bool print) {
    // When a reportOutput callback is set, it handles the output instead of the printer and its
    // result is returned.
    if (reportOutput) {
        return reportOutput(report, print);
    }
    return print ? printer.print(this, true) : printer.preview(this);
}

} // namespace calc
