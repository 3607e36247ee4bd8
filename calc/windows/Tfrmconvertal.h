// The profile change dialog "Profil beállítás": the profile chosen for the partial or the order
// summary (the material's profiles only), loaded and applied to the list by "&Váltás". The work
// is calc::ProfileChange; the collection window's profile change buttons open it.
#pragma once

#include "calc/profiles.h"

#include <QDialog>

class QPushButton;

namespace ui {
class Shell;
class DBLookupComboBox;
} // namespace ui

namespace calc {

class Tfrmconvertal : public QDialog {
public:
    Tfrmconvertal(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                  ui::Shell* shell, QWidget* parent = nullptr);
    ~Tfrmconvertal() override;

    calc::ProfileChange& change() { return change_; }
    // The list the change applies to: 1 the partial summary, 2 the order summary.
    int mode = 1;

    // The preparation before showing (the caller has set Kigyujtesbol and Anyagindex).
    void prepare();

    void ValtasClick(); // "&Váltás"
    void MegsemClick(); // "&Mégsem"

    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    QPushButton *BtnValtas = nullptr, *BtnMegsem = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    calc::ProfileChange change_;
};

} // namespace calc
