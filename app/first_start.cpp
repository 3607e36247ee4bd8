/*
 * Builds and runs the first-start dialog, which has a folder field with a browse button, a choice
 * between an empty and a demo installation, and buttons to create or quit. Pressing create trims
 * and normalises the folder and makes the installation through createUserInstallation with the
 * shared settings. On failure it shows the error and keeps the dialog open; on success it stores
 * the folder in created_ and accepts. Quitting rejects, so created() stays empty. Browsing uses
 * chooseFolder when it is set, otherwise Qt's folder dialog.
 */
#include "app/first_start.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace app {

namespace fs = std::filesystem;

TFrmtelepites::TFrmtelepites(fs::path offered, store::Registry& settings, store::Messages& messages,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), messages_(messages) {
    setWindowTitle("Dirurar – első indítás");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QString::fromStdString(offerText()), this);
    Label1->setWordWrap(true);
    lay->addWidget(Label1);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel("&Mappa:", this);
    // The offered folder is only the starting text; BtnletrehozClick reads whatever the field
    // holds when it is pressed.
    Emappa = new QLineEdit(QString::fromStdString(offered.string()), this);
    label->setBuddy(Emappa);
    Emappa->setMinimumWidth(360);
    Btntallozas = new QPushButton("&Tallózás...", this);
    row->addWidget(label);
    row->addWidget(Emappa, 1);
    row->addWidget(Btntallozas);
    lay->addLayout(row);

    auto* content = new QGroupBox("Tartalom", this);
    auto* contentLay = new QVBoxLayout(content);
    rbUres =
        new QRadioButton("Ü&res telepítés: a törzsadatokat és az árlistát Ön importálja", content);
    rbDemo = new QRadioButton("&Bemutató adatokkal, kipróbáláshoz", content);
    // With the empty installation checked and Btnletrehoz the default button, pressing Enter at
    // once makes an empty installation in the offered folder.
    rbUres->setChecked(true);
    contentLay->addWidget(rbUres);
    contentLay->addWidget(rbDemo);
    lay->addWidget(content);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Btnletrehoz = new QPushButton("&Létrehozás", this);
    Btnletrehoz->setDefault(true);
    Btnkilep = new QPushButton("&Kilépés", this);
    buttons->addWidget(Btnletrehoz);
    buttons->addWidget(Btnkilep);
    lay->addLayout(buttons);

    connect(Btnletrehoz, &QPushButton::clicked, this, &TFrmtelepites::BtnletrehozClick);
    connect(Btntallozas, &QPushButton::clicked, this, &TFrmtelepites::BtntallozasClick);
    connect(Btnkilep, &QPushButton::clicked, this, &QDialog::reject);
    Btnletrehoz->setFocus();
}

void TFrmtelepites::BtnletrehozClick() {
    const fs::path folder = normalFolder(Emappa->text().trimmed().toStdString());
    const auto content =
        rbDemo->isChecked() ? InstallationContent::Demo : InstallationContent::Empty;
    CreationResult r;
    {
        // the demo takes a few seconds
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The disabled dialog and the wait cursor cover the synchronous creation, and both are
        // restored before any message is shown.
        setEnabled(false);
        r = createUserInstallation(folder, content, settings_);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // The dialog stays open with the folder field focused, so the user can change the path and try
    // again.
    if (!r.created) {
        messages_.error(r.message);
        Emappa->setFocus();
        return;
    }
    if (!r.message.empty()) {
        messages_.warning(r.message);
    }
    // created_ is set before accept() so that a caller reading created() after exec() gets the
    // folder.
    created_ = folder;
    accept();
}

void TFrmtelepites::BtntallozasClick() {
    const QString start = Emappa->text();
    const QString chosen =
        chooseFolder ? chooseFolder(start)
                     : QFileDialog::getExistingDirectory(this, "A telepítés mappája", start);
    // An empty result means the choice was cancelled, and the field keeps its text.
    if (!chosen.isEmpty()) {
        Emappa->setText(chosen);
    }
}

} // namespace app
