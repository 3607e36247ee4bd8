// "Rendezés": the display order of the window types renumbered from a start value by a step.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class Shell;
}

namespace master {

class TFrmRendezes : public QDialog {
public:
    TFrmRendezes(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                 QWidget* parent = nullptr);

    // "Ok"
    void Button1Click();

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

private:
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace master
