/*
 * The dialog for foreign part master data shows and edits the shared table Tblimport of the data
 * module. It uses a read-only, row-selecting grid, eleven field edits and a navigator that can
 * insert and delete. Work on the list is left to parts_, which is built with the same data module
 * and messages. It runs on activation, on merging (Hozzáfüz), on exporting and importing a
 * workbook and on clearing. The workbook steps get their folders from the shell's values when a
 * shell is given, otherwise from the dialog's own folders member.
 */
#include "pricing/windows/TFrmimport.h"

#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pricing {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

} // namespace

TFrmimport::TFrmimport(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), parts_(dm, messages) {
    setObjectName("TFrmimport");
    setWindowTitle(u8("Idegen alkatrész-törzsadat  "));
    store::DataSet* list = &dm_.Tblimport;
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(u8("Idegen alkatrészlista "), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    root->addWidget(heading);

    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setAccessibleName(u8("Idegen alkatrészlista"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setDataSet(list);
    DBGrid1->setColumns({ui::GridColumn("Bsnr", "BSNR", 110),
                         ui::GridColumn("artikel", "Ciikkszám", 150),
                         ui::GridColumn("Megnevezes", "Megnevezés", 320)});
    root->addWidget(DBGrid1, 1);

    auto* fields = new QGridLayout;
    // Each edit is bound to one field of Tblimport and gets a label as its buddy. Edits sit in
    // pairs of columns: label at col × 2, edit at col × 2 + 1. For example, "Cs.e.:" with col 1
    // and row 0 puts its label in column 2 and its edit in column 3.
    const auto edit = [&](const char* name, const char* caption, const char* field, int row,
                          int col) {
        auto* e = named(new ui::DBEdit(this), name);
        e->setAccessibleName(u8(caption));
        e->setMessages(&messages_);
        e->setDataField(list, field);
        auto* l = new QLabel(u8(caption), this);
        l->setBuddy(e);
        fields->addWidget(l, row, col * 2);
        fields->addWidget(e, row, col * 2 + 1);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "BSNR", "Bsnr", 0, 0);
    DBEdit2 = edit("DBEdit2", "Cikkszám", "artikel", 1, 0);
    // Caps the article number at 20 characters as typed in the edit.
    DBEdit2->setMaxLength(20);
    DBEdit3 = edit("DBEdit3", "Cs.e.:", "pe", 0, 1);
    DBEdit4 = edit("DBEdit4", "Ár", "preis", 1, 1);
    DBEdit5 = edit("DBEdit5", "BSNR2", "bsnr2", 0, 2);
    DBEdit6 = edit("DBEdit6", "Kcs.e.:", "kpe", 1, 2);
    DBEdit7 = edit("DBEdit7", "Súly", "kpreis", 0, 3);
    DBEdit8 = edit("DBEdit8", "Áru csop.:", "rabatt", 1, 3);
    root->addLayout(fields);
    auto* names = named(new QGroupBox(u8("Megnevezés"), this), "GroupBox1");
    auto* n = new QGridLayout(names);
    // This is the same pattern for the three names inside the group box, with the label in column
    // 0 and the edit in column 1.
    const auto nameEdit = [&](const char* name, const char* caption, const char* field, int row) {
        auto* e = named(new ui::DBEdit(names), name);
        e->setAccessibleName(u8(caption));
        e->setMessages(&messages_);
        e->setDataField(list, field);
        auto* l = new QLabel(u8(caption), names);
        l->setBuddy(e);
        n->addWidget(l, row, 0);
        n->addWidget(e, row, 1);
        return e;
    };
    DBEdit9 = nameEdit("DBEdit9", "Magyar", "Megnevezes", 0);
    DBEdit10 = nameEdit("DBEdit10", "Német", "Nemet", 1);
    DBEdit11 = nameEdit("DBEdit11", "Szerb", "Szerb", 2);
    root->addWidget(names);

    auto* buttons = new QHBoxLayout;
    using ui::NavButton;
    DBNavigator1 = named(new ui::DBNavigator({NavButton::First, NavButton::Prior, NavButton::Next,
                                              NavButton::Last, NavButton::Insert, NavButton::Delete,
                                              NavButton::Post, NavButton::Cancel},
                                             this),
                         "DBNavigator1");
    DBNavigator1->setMessages(&messages_);
    DBNavigator1->setDataSet(list);
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    btninport = named(new QPushButton(u8("&Hozzáfüz"), this), "btninport");
    BitBtn1 = named(new QPushButton(u8("&Export excel"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(u8("&Import excel"), this), "BitBtn2");
    Btntorol = named(new QPushButton(u8("&Töröl"), this), "Btntorol");
    Btntorol->setToolTip(u8("Összesítő teljes törlése"));
    Btntorzsbezar = named(new QPushButton(u8("&Mégse"), this), "Btntorzsbezar");
    // With autoDefault off, Enter in a field edit does not press the focused or nearest button,
    // such as Töröl.
    for (QPushButton* b : {btninport, BitBtn1, BitBtn2, Btntorol, Btntorzsbezar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    StatusBar1 = named(new ui::StatusBar({0}, this), "StatusBar1");
    StatusBar1->setPanelText(0, u8("Alkatrész törzsadat inportálása"));
    root->addWidget(StatusBar1);

    connect(btninport, &QPushButton::clicked, this, &TFrmimport::btninportClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmimport::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmimport::BitBtn2Click);
    connect(Btntorol, &QPushButton::clicked, this, &TFrmimport::BtntorolClick);
    connect(Btntorzsbezar, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 560);
}

// Tblimport belongs to dm_ and outlives this dialog, so every bound widget is detached before it
// goes away.
TFrmimport::~TFrmimport() {
    DBGrid1->setDataSet(nullptr);
    DBNavigator1->setDataSet(nullptr);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8,
                          DBEdit9, DBEdit10, DBEdit11}) {
        e->setDataField(nullptr, {});
    }
}

// This is the shell's folders when a shell was given, otherwise the dialog's own member.
store::Folders TFrmimport::programFolders() const {
    return shell_ ? shell_->values().folders : folders;
}

void TFrmimport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for example restoring a minimized window.
    // Only shows the program starts run FormActivate, so restoring the window does not activate
    // the list again.
    if (!e->spontaneous()) {
        FormActivate();
    }
}

void TFrmimport::FormActivate() {
    // The import button is enabled again on every activation.
    BitBtn2->setEnabled(true);
    // A failing activation is reported through the messages, and the focus still moves to the BSNR
    // edit.
    store::guarded(messages_, [this] { parts_.activate(); });
    DBEdit1->setFocus();
}

void TFrmimport::btninportClick() {
    // A result below zero keeps the dialog open; zero or more closes it as accepted.
    if (parts_.merge() >= 0) {
        accept();
    }
}

void TFrmimport::BitBtn1Click() {
    // The button stays disabled while the export runs, so a second click cannot start another
    // export.
    BitBtn1->setEnabled(false);
    parts_.exportWorkbook(programFolders());
    BitBtn1->setEnabled(true);
}

void TFrmimport::BitBtn2Click() {
    BitBtn2->setEnabled(false);
    // The import works the same way as the export, with its own button disabled while it runs.
    parts_.importWorkbook(programFolders());
    BitBtn2->setEnabled(true);
}

void TFrmimport::BtntorolClick() {
    parts_.clear();
}

} // namespace pricing
