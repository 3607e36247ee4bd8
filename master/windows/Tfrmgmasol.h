// "Garnitúra másolása": a set copied to another type, hinge kind and material. The source type
// is the current type (tarolo.Kod), the target type tarolo.Vezkod; the work is master::SetCopy.
#pragma once

#include "master/tools.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace ui {
class Shell;
class DBLookupComboBox;
} // namespace ui

namespace master {

class Tfrmgmasol : public QDialog {
public:
    Tfrmgmasol(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
               ui::Shell* shell, QWidget* parent = nullptr);
    ~Tfrmgmasol() override;

    master::SetCopy& setCopy() { return copy_; }

    void FormActivate();
    // "Másol"
    void DBLookupComboBox2Click();

    // ---- controls ----
    ui::DBLookupComboBox *DBLookupComboBox2 = nullptr, *Dbltip = nullptr;
    QComboBox *cbanyag1 = nullptr, *cbpant1 = nullptr, *cbanyag2 = nullptr, *cbpant2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    master::SetCopy copy_;
};

} // namespace master
