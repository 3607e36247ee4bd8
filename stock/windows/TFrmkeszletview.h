// The stock view "Raktár készlet": the stock table filtered by its count, searched by part
// number, printed, tidied, edited when allowed and copied into the partial summary. The
// commands are stock::StockView; this window feeds it the user's input.
#pragma once

#include "reports/layouts/lists.h"
#include "stock/view.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace reports {
class ReportPrinter;
}

namespace ui {
class Shell;
class DBGrid;
class DBNavigator;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace stock {

class TFrmkeszletview : public QDialog {
public:
    TFrmkeszletview(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                    ui::Shell* shell, QWidget* parent = nullptr);
    ~TFrmkeszletview() override;

    // Replaces the preview window and the printer (tests).
    std::function<bool(reports::engine::Report&, bool print)> reportOutput;

    // ---- operations ----
    void FormActivate();
    // "Nyomtat" (true) / "Megtekint" (false) of the listed stock.
    void printStock(bool print);
    // "Módosítás eng.": the grid becomes editable; closing makes it read-only again.
    void allowEditing();
    bool editingAllowed() const { return editing_; }

    StockView& view() { return view_; }
    // A menu entry by its path ("Készlet > Törlés > Null érték").
    QAction* action(const std::string& path) const;

    // ---- controls, under their component names ----
    QMenuBar* MainMenu1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Keresés"
    QLineEdit* ERkeres = nullptr;
    ui::RadioGroup* RDPrakt2 = nullptr;
    QLineEdit *Enagyobb = nullptr, *Ekissebb = nullptr;
    ui::DBNavigator* DBNavirakt = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Bezár"
    ui::DBGrid* DBGridrakt = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void createMenu();
    void readOnlyGrid();

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    StockView view_;
    reports::TFrmqrkezlet report_;
    std::unique_ptr<reports::ReportPrinter> printer_;
    std::map<std::string, QAction*> actions_;
    bool editing_ = false;
};

} // namespace stock
