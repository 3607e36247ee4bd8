// The maintenance dialog's frame: the page control and the status bar, the opening and closing,
// and the handlers every tab shares.
#include "master/windows/TPDlkarbantart.h"

#include "master/windows/TFrmRendezes.h"
#include "master/windows/Tfrmgmasol.h"
#include "master/windows/Tfrmmasolmod.h"
#include "master/windows/karbantart_parts.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace master {

using namespace karb;

TPDlkarbantart::TPDlkarbantart(store::TDM& dm, store::DataModuleRules& rules,
                               store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), rules_(rules), messages_(messages), shell_(shell),
      maintenance_(dm, rules, messages) {
    setObjectName("TPDlkarbantart");
    setWindowTitle(u8("Karbantartás"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The key rule gets refreshPriceFilter as its callback, so the price list's filter and row
    // count follow the keys it handles.
    keys_ = new KeyRule(this, [this] { refreshPriceFilter(); });

    PgCkarbantart = named(new QTabWidget(this), "PgCkarbantart");
    // The tabs are built before the connect calls below, because those calls wire the controls the
    // tabs create. The add order gives "&Törzsadat" index 3.
    TabTipus = createTypeTab();
    Tabgarnitur = createSetTab();
    Tabmodul = createModuleTab();
    TabTorzs = createPriceTab();
    Tabmodnev = createNameTab();
    Tabprofil = createProfileTab();
    PgCkarbantart->addTab(TabTipus, u8("Típus"));
    PgCkarbantart->addTab(Tabgarnitur, u8("&Garnitur"));
    PgCkarbantart->addTab(Tabmodul, u8("&Modul"));
    PgCkarbantart->addTab(TabTorzs, u8("&Törzsadat"));
    PgCkarbantart->addTab(Tabmodnev, u8("Modul&név"));
    PgCkarbantart->addTab(Tabprofil, u8("Profil"));

    StbGar = named(new ui::StatusBar(std::vector<int>{300, 200, 0}, this), "StbGar");
    StbGar->setSizeGripEnabled(false);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->addWidget(PgCkarbantart, 1);
    root->addWidget(StbGar);

    connectSetTab();
    connectModuleTab();
    connectPriceTab();
    connectTableTabs();
    connect(PgCkarbantart, &QTabWidget::currentChanged, this, &TPDlkarbantart::tabChanged);
    // The connection is kept so the destructor can cut it. Only focus moves into this dialog, and
    // only while it is visible, reach DBNarlistaEnter.
    focusConnection_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && isAncestorOf(now) && isVisible()) {
                DBNarlistaEnter(now);
            }
        });
    resize(1000, 700);
}

TPDlkarbantart::~TPDlkarbantart() {
    // Cut first, so no focus change reaches a dialog that is partly destroyed. The rule hooks are
    // cleared so the rules cannot call showSetRow or showGear on it afterwards.
    disconnect(focusConnection_);
    rules_.hooks.showSizeDependency = nullptr;
    rules_.hooks.showGearVariant = nullptr;
    // the controls let go of the handles before the data module does
    for (ui::DBGrid* g : findChildren<ui::DBGrid*>()) {
        g->setDataSet(nullptr);
    }
    for (ui::DBNavigator* n : findChildren<ui::DBNavigator*>()) {
        n->setDataSet(nullptr);
    }
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        e->setDataField(nullptr, {});
    }
    for (ui::DBLookupComboBox* c : findChildren<ui::DBLookupComboBox*>()) {
        c->setListSource(nullptr, {}, {});
        c->setDataField(nullptr, {});
    }
}

// Returns whatever store::guarded returns for fn; the callers here ignore it.
bool TPDlkarbantart::run(const std::function<void()>& fn) {
    return store::guarded(messages_, fn);
}

// Every tab's close button is collected in Bezar. A cancel button rejects directly; the others go
// through BezarClick, which switches the price filter off first. Both paths end in done().
QPushButton* TPDlkarbantart::closeButton(QWidget* tab, bool cancel) {
    auto* b = button(tab, "Bezar", "&Bezár");
    Bezar.push_back(b);
    if (cancel) {
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        connect(b, &QPushButton::clicked, this, &TPDlkarbantart::BezarClick);
    }
    return b;
}

ui::DBNavigator* TPDlkarbantart::navigator(QWidget* parent, const char* name,
                                           std::vector<int> buttons) {
    std::vector<ui::NavButton> shown;
    for (int b : buttons) {
        // The ints are cast one by one to ui::NavButton, in the order given.
        shown.push_back(static_cast<ui::NavButton>(b));
    }
    auto* n = named(new ui::DBNavigator(shown, parent), name);
    n->setMessages(&messages_);
    return n;
}

// ---------------------------------------------------------------- opening and closing

void TPDlkarbantart::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events, which come from the window system, are skipped, so the setup below
    // runs only when the dialog is shown from code.
    if (e->spontaneous()) {
        return;
    }
    rules_.hooks.showSizeDependency = [this](int position) { showSetRow(position); };
    rules_.hooks.showGearVariant = [this](const std::string& g) { showGear(g); };
    BitBtn8->setEnabled(static_cast<bool>(showProfileSheet));
    BitBtn9->setEnabled(static_cast<bool>(showForeignParts));
    Btnvalt->setEnabled(static_cast<bool>(showPriceChange));
    BitBtn10->setEnabled(static_cast<bool>(exportPriceWorkbook));
    BitBtn15->setEnabled(static_cast<bool>(importPriceWorkbook));
    BitBtn16->setEnabled(static_cast<bool>(exportPriceCsv));
    // A refresh button is enabled only while its hook is set and the refresh has not been done
    // yet. Nothing here resets those flags.
    BitBtn17->setEnabled(refreshPrices && !pricesRefreshed_);
    Ccsop->setEnabled(static_cast<bool>(refreshPrices));
    Btnsuly->setEnabled(refreshWeights && !weightsRefreshed_);
    // lastTab_ is -1 while the price tab is made current, so tabChanged does not take its
    // leaving-the-price-tab branch. Afterwards lastTab_ holds the price tab's index.
    lastTab_ = -1;
    FormActivate();
    PgCkarbantart->setCurrentWidget(TabTorzs);
    lastTab_ = PgCkarbantart->currentIndex();
}

void TPDlkarbantart::FormActivate() {
    // syncing_ marks these two resets as made by the dialog, not by the user. They match the 0, 0
    // passed to maintenance_.FormActivate.
    syncing_ = true;
    Cbpant->setCurrentIndex(0);
    Cbanyag->setCurrentIndex(0);
    syncing_ = false;
    run([this] { maintenance_.FormActivate(0, 0); });
    cbrakerd->setChecked(maintenance_.askBeforeDelete());
    // While priceVisible is unset, Carlat keeps its own state.
    if (priceVisible) {
        Carlat->setChecked(priceVisible());
    }
    EACSOP->setText(u8(maintenance_.groupEntry()));
    StbGar->setPanelText(1, maintenance_.recordCountText());
}

// Here the filter is switched off and the boxes are cleared; accept() then reaches done(), which
// runs FormClose.
void TPDlkarbantart::BezarClick() {
    run([this] { maintenance_.refreshFilter(false); });
    clearFilterBoxes();
    accept();
}

void TPDlkarbantart::FormClose() {
    clearFilterBoxes();
    // Without a shell, FormClose gets a null settings key.
    run([this] { maintenance_.FormClose(shell_ ? shell_->Regnyitas() : nullptr); });
    rules_.hooks.showSizeDependency = nullptr;
    rules_.hooks.showGearVariant = nullptr;
}

void TPDlkarbantart::done(int result) {
    // Accept, reject and the close buttons all end here. closing_ keeps a re-entry during
    // FormClose from running it a second time.
    if (!closing_) {
        closing_ = true;
        FormClose();
        closing_ = false;
    }
    QDialog::done(result);
}

void TPDlkarbantart::clearFilterBoxes() {
    for (QCheckBox* c : {Cbszures, Cbszuresa}) {
        // The signals are blocked so unchecking a box does not fire its own handler and refresh
        // the filter again.
        const QSignalBlocker quiet(c);
        c->setChecked(false);
    }
}

// ---------------------------------------------------------------- shared handlers

void TPDlkarbantart::DBNarlistaEnter(QWidget* entered) {
    // the price list's order follows the search field entered
    const std::pair<QLineEdit*, const char*> orders[] = {{MEBSNR, "BSNR"},
                                                         {MEbsnr2, "BSNR"},
                                                         {MEcikkszam, "ARTIKEL"},
                                                         {MEkeres, "ARTIKEL"},
                                                         {MaskEdit1, "BEZEICHN"}};
    // Both BSNR fields give the same order; a field that matches nothing leaves the order as it
    // is.
    for (const auto& [field, order] : orders) {
        if (entered == field) {
            run([&] { maintenance_.orderPriceList(order); });
        }
    }
    // the module names: by code for the code boxes, by name for the name boxes and their grid
    if (entered == Emodulkod || entered == Emodulkod2) {
        run([this] { maintenance_.orderModuleNames(false); });
    } else if (entered == Emodulneve || entered == ekeres || DBGridMnev->isAncestorOf(entered) ||
               entered == DBGridMnev) {
        run([this] { maintenance_.orderModuleNames(true); });
        if (entered == DBGridMnev) {
            // The order radio shows "by name" (item 1) without firing its handler, since the order
            // has just been set.
            const QSignalBlocker quiet(Rgprend);
            Rgprend->setItemIndex(1);
        }
    }
    // the filter boxes of the price list exclude each other
    if (entered == EACSOP) {
        clearFilterBoxes();
    } else if (entered == EAcs || entered == Cbszures) {
        const QSignalBlocker quiet(Cbszuresa);
        Cbszuresa->setChecked(false);
    } else if (entered == Cbszuresa) {
        const QSignalBlocker quiet(Cbszures);
        Cbszures->setChecked(false);
    }
    // The entered control's tooltip becomes the hint in status panel 0.
    StbGar->setPanelText(0, entered->toolTip());
}

void TPDlkarbantart::tabChanged(int index) {
    // Example: going from "&Törzsadat" (3) to "&Garnitur" (1) switches the filter off, unchecks
    // the boxes and updates the row count. Going from 1 to 2 skips all of that.
    if (lastTab_ == PgCkarbantart->indexOf(TabTorzs) && index != lastTab_) {
        // the price list's filter lives only while its tab is shown
        run([this] { maintenance_.refreshFilter(false); });
        clearFilterBoxes();
        StbGar->setPanelText(1, maintenance_.recordCountText());
    }
    lastTab_ = index;
    if (PgCkarbantart->widget(index) == Tabgarnitur) {
        DBLCtip->setFocus();
    }
}

void TPDlkarbantart::refreshPriceFilter() {
    // The filter is on while either box is checked. The group entry is stored before the refresh
    // so the refresh uses it.
    const bool on = Cbszures->isChecked() || Cbszuresa->isChecked();
    run([&] {
        maintenance_.setGroupEntry(EACSOP->text().toStdString());
        StbGar->setPanelText(1, maintenance_.refreshFilter(on));
    });
}

void TPDlkarbantart::showSetRow(int meretkod) {
    const QSignalBlocker quiet(Cmbm_fugg);
    // An out-of-range position clears the selection. Example: with 4 items, position 5 gives index
    // -1.
    Cmbm_fugg->setCurrentIndex(meretkod >= 0 && meretkod < Cmbm_fugg->count() ? meretkod : -1);
}

void TPDlkarbantart::showGear(const std::string& twoDigits) {
    const QSignalBlocker quiet(cmbgetriebe);
    // When the text is not in the list, findText gives -1, which clears the selection; the text is
    // then put into the edit field.
    const std::string text = gearText(twoDigits);
    const int i = cmbgetriebe->findText(u8(text));
    cmbgetriebe->setCurrentIndex(i);
    if (i < 0) {
        cmbgetriebe->setEditText(u8(text));
    }
}

bool TPDlkarbantart::eventFilter(QObject* o, QEvent* e) {
    // A press on LbTipfejl closes the dialog as "&Bezár" does, and the event is consumed.
    if (o == LbTipfejl && e->type() == QEvent::MouseButtonPress) {
        BezarClick();
        return true;
    }
    // On focus out, the edit's value is written back first so DBEBSNRExit sees it. The event is
    // still passed on.
    if (o == DBEBSNR && e->type() == QEvent::FocusOut) {
        run([this] {
            DBEBSNR->writeBack();
            maintenance_.DBEBSNRExit();
        });
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- the tools

void TPDlkarbantart::BitBtn5Click() {
    // A tool set by the shell is used as given. Otherwise the dialog makes its own once and keeps
    // it for later clicks.
    if (!Frmgmasol) {
        if (!ownSetCopy_) {
            ownSetCopy_ = std::make_unique<Tfrmgmasol>(dm_, rules_, messages_, shell_, this);
        }
        Frmgmasol = ownSetCopy_.get();
    }
    Frmgmasol->exec();
    // the copy put the dialog back on the source set
    syncing_ = true;
    Cbpant->setCurrentIndex(Frmgmasol->cbpant1->currentIndex());
    Cbanyag->setCurrentIndex(Frmgmasol->cbanyag1->currentIndex());
    syncing_ = false;
    Change();
}

void TPDlkarbantart::BitBtn14Click() {
    // Same reuse as the set copy: a tool the shell gave, or one made once here.
    if (!Frmmasolmod) {
        if (!ownModuleCopy_) {
            ownModuleCopy_ = std::make_unique<Tfrmmasolmod>(dm_, messages_, shell_, this);
        }
        Frmmasolmod = ownModuleCopy_.get();
    }
    Frmmasolmod->exec();
}

void TPDlkarbantart::BtnsorszClick() {
    // Same reuse: a tool the shell gave, or one made once here.
    if (!FrmRendezes) {
        if (!ownSort_) {
            ownSort_ = std::make_unique<TFrmRendezes>(dm_, messages_, shell_, this);
        }
        FrmRendezes = ownSort_.get();
    }
    FrmRendezes->exec();
}

} // namespace master
