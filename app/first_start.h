// The first start's dialog ("Dirurar – első indítás"): where the user's installation is made
// and with what, empty or with the demo data. It makes the installation itself and closes
// accepted once it is there.
#pragma once

#include "app/core/first_start.h"
#include "store/messages.h"

#include <QDialog>
#include <filesystem>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class TFrmtelepites : public QDialog {
    Q_OBJECT
public:
    TFrmtelepites(std::filesystem::path offered, store::Registry& settings,
                  store::Messages& messages, QWidget* parent = nullptr);

    // ---- controls ----
    QLabel* Label1;           // the offer
    QLineEdit* Emappa;        // "Mappa:"
    QPushButton* Btntallozas; // "Tallózás..."
    QRadioButton* rbUres;     // the empty installation (checked at start)
    QRadioButton* rbDemo;     // the demo data
    QPushButton* Btnletrehoz; // "Létrehozás"
    QPushButton* Btnkilep;    // "Kilépés"

    // ---- handlers ----
    void BtnletrehozClick();
    void BtntallozasClick();

    // The folder of the installation made; empty until one was.
    const std::filesystem::path& created() const { return created_; }

    // Chooses a folder, starting at the given one; an empty text when cancelled. A folder
    // dialog unless set (tests).
    std::function<QString(const QString&)> chooseFolder;

private:
    store::Registry& settings_;
    store::Messages& messages_;
    std::filesystem::path created_;
};

} // namespace app
