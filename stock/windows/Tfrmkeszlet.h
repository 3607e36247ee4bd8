// The stock keeping dialog "Készlet vezetés": the order summary next to the stock, taken out of
// stock ("&Levon") in picking mode or added to it ("&Hozzáad") in receiving mode, listed by
// availability and printed. The bookings are stock::StockKeeping; this window feeds it the
// user's commands and shows the list.
#pragma once

#include "reports/layouts/lists.h"
#include "stock/keeping.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;

namespace reports {
class ReportPrinter;
}

namespace ui {
class Shell;
class DBGrid;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace stock {

class Tfrmkeszlet : public QDialog {
public:
    Tfrmkeszlet(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                ui::Shell* shell, QWidget* parent = nullptr);
    ~Tfrmkeszlet() override;

    // The collection window's stock mode (`Keszletmod`: 0 picking, 1 receiving), read at every
    // opening; unset: picking.
    std::function<int()> Keszletmod;
    // Replaces the preview window and the printer (tests): gets the bound report and whether
    // it is printed; returns whether it was output.
    std::function<bool(reports::engine::Report&, bool print)> reportOutput;

    // ---- operations ----
    // The activation, run at every opening.
    void FormActivate();
    void BitBtnlevonClick();
    void BitbtnhozzaadClick();
    // Print (true) or preview (false) of the list as it is chosen.
    void printList(bool print);

    StockKeeping& keeping() { return keeping_; }
    reports::TFrmQrKimutat& report() { return report_; }

    // ---- controls, under their component names ----
    QPushButton *BitBtnlevon = nullptr, *Bitbtnhozzaad = nullptr;
    ui::RadioGroup* Rgpkeszlet = nullptr;
    QPushButton *Bitbtnnyom = nullptr, *Btnreszmegtekint = nullptr, *BitBtnbezar = nullptr;
    ui::DBGrid* DBGkeszlet = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void showButtons();

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    StockKeeping keeping_;
    reports::TFrmQrKimutat report_;
    std::unique_ptr<reports::ReportPrinter> printer_;
};

} // namespace stock
