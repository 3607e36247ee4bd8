// The collection window's grid layouts and what the settings change in its grids.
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

// ---------------------------------------------------------------- grid layouts

const store::LayoutFiles& TFrmkigyujt::layouts() const {
    // When a shell is set, its layout files are used; otherwise the window's own layoutFiles are.
    // Saving, loading and resetting all go through this, so they always agree on which set of
    // files is current.
    return shell ? shell->values().layoutFiles : layoutFiles;
}

// An empty file name means the grid keeps no layout file, so nothing is read. An exception from
// the grid is swallowed here, so a missing or broken file never reaches the caller.
void TFrmkigyujt::loadLayout(ui::DBGrid* grid, const std::string& file) {
    if (file.empty()) {
        return;
    }
    try {
        grid->loadLayout(fs::path(file)); // a failure leaves the grid's columns as they are
    } catch (const std::exception&) {
    }
}

// As with loading, an empty name skips the grid and an exception from it is swallowed. Callers go
// on with the other grid either way.
void TFrmkigyujt::saveLayout(ui::DBGrid* grid, const std::string& file) {
    if (file.empty()) {
        return;
    }
    try {
        grid->saveLayout(fs::path(file)); // a failure keeps the file as it was
    } catch (const std::exception&) {
    }
}

void TFrmkigyujt::saveLayouts() {
    saveLayout(DBGridr, layouts().RacsrFajl);
    saveLayout(DBGrido, layouts().RacsoFajl);
}

// Each of the four files (user and default layout of each grid) that is named but missing is first
// written from the grid's current columns. At first start, for example, a missing DracsrFajl gets
// DBGridr's built-in columns and can serve as the default for a later reset. Only then are the
// user files loaded, and true means at least one file was written.
bool TFrmkigyujt::prepareLayouts() {
    const store::LayoutFiles& f = layouts();
    bool created = false;
    const std::pair<ui::DBGrid*, const std::string*> files[] = {{DBGridr, &f.RacsrFajl},
                                                                {DBGridr, &f.DracsrFajl},
                                                                {DBGrido, &f.RacsoFajl},
                                                                {DBGrido, &f.DracsoFajl}};
    for (const auto& [grid, file] : files) {
        std::error_code ec;
        // The error_code overload does not throw. A path whose check fails counts as missing, so a
        // save is tried for it.
        if (!file->empty() && !fs::exists(fs::path(*file), ec)) {
            saveLayout(grid, *file);
            created = true;
        }
    }
    loadLayout(DBGridr, f.RacsrFajl);
    loadLayout(DBGrido, f.RacsoFajl);
    return created;
}

// Only the handles that were open are closed and opened again after "penz" is written, so a closed
// table stays closed. An exception at any step stops the rest silently.
void TFrmkigyujt::resetLayouts() {
    try {
        // the handles whose columns follow the settings are opened again
        std::vector<store::Table*> reopen;
        for (store::Table* t :
             {&dm_.tblprofildat, &dm_.Tblrendel, &dm_.Tblkeszlet, &dm_.Tblkeszlet2}) {
            if (t->active()) {
                t->close();
                reopen.push_back(t);
            }
        }
        summary_.setSecondCode(false);
        // the settings dialog's article code choice is stored as it stands
        if (shell && articleCodeChoice) {
            if (store::Registry* reg = shell->Regnyitas()) {
                reg->writeInteger("penz", articleCodeChoice());
            }
        }
        for (store::Table* t : reopen) {
            t->open();
        }
        const store::LayoutFiles& f = layouts();
        const std::pair<ui::DBGrid*, const std::string*> defaults[] = {{DBGridr, &f.DracsrFajl},
                                                                       {DBGrido, &f.DracsoFajl}};
        for (const auto& [grid, file] : defaults) {
            loadLayout(grid, *file);
            // The guard makes sure column index 1 exists before it is hidden in a grid whose
            // default layout loaded fewer columns.
            if (grid->dataModel()->columnCount() > 1) {
                grid->setColumnShown(1, false); // the second part number
            }
        }
        for (store::Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
            if (t->active()) {
                t->first();
            }
        }
    } catch (const std::exception&) {
        // the reset ends where it failed, without a message
    }
}

// ---------------------------------------------------------------- settings

void TFrmkigyujt::showSecondCode(bool second) {
    // Only the first five columns are looked at, and the field names are compared in lower case.
    // Of BSNR and BSNR2, only the one that matches the choice stays visible. With second true,
    // BSNR2 is shown and BSNR is hidden with width 0.
    for (ui::DBGrid* grid : {DBGridr, DBGrido}) {
        std::vector<ui::GridColumn> cols = grid->columns();
        const size_t n = std::min<size_t>(cols.size(), 5);
        for (size_t i = 0; i < n; ++i) {
            const std::string f = store::lowerAscii(cols[i].field);
            if (f != "bsnr" && f != "bsnr2") {
                continue;
            }
            const bool shown = (f == "bsnr2") == second;
            cols[i].visible = shown;
            if (!shown) {
                cols[i].width = 0;
            }
        }
        grid->setColumns(std::move(cols));
    }
}

// Within the first six columns, a column bound to one of the four language name fields is rebound
// to the given field. With "Nemet", a "Megnevezes" column is rebound and a "nemet" column is left
// alone. The columns are set again only when something changed.
void TFrmkigyujt::bindNameColumns(const std::string& field) {
    for (ui::DBGrid* grid : {DBGridr, DBGrido}) {
        std::vector<ui::GridColumn> cols = grid->columns();
        const size_t n = std::min<size_t>(cols.size(), 6);
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            const std::string f = store::lowerAscii(cols[i].field);
            if ((f == "megnevezes" || f == "nemet" || f == "szerb" || f == "roman") &&
                f != store::lowerAscii(field)) {
                cols[i].field = field;
                changed = true;
            }
        }
        if (changed) {
            grid->setColumns(std::move(cols));
        }
    }
}

// Errors from the display formats go through guarded. The grids are redisplayed whether or not the
// formats were set.
void TFrmkigyujt::setForintFormat(const std::string& format) {
    store::guarded(messages_, [&] {
        dm_.Tblreszossz.setDisplayFormat("ar2", format);
        dm_.tblkigyujt.setDisplayFormat("ar2", format);
    });
    // the texts shown so far were made with the previous format
    DBGridr->dataModel()->redisplay();
    DBGrido->dataModel()->redisplay();
}

void TFrmkigyujt::showProfileName(const std::string& name) {
    Eprofil->setText(ui::qs(name));
}

// The grids are redisplayed first, then the partial and grand totals are computed again.
void TFrmkigyujt::repriced() {
    DBGridr->dataModel()->redisplay();
    DBGrido->dataModel()->redisplay();
    refreshTotals();
}

void TFrmkigyujt::refreshTotals() {
    Reszosszeg();
    Osszosszeg();
}

} // namespace calc
