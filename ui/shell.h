// What the program's shell (the main window) offers the windows of every subsystem: the
// settings key, the program values it owns and the few notices one window gives the others.
// A window never includes another subsystem's window header; it talks to the rest of the
// program through this interface. Every member has a harmless default, so a window also works
// without a shell (tests, tools).
#pragma once

#include "store/settings/program.h"
#include "store/settings/registry.h"

#include <string>

namespace ui {

class Shell {
public:
    virtual ~Shell() = default;

    // The settings key "\vekkor", opened; null when the settings cannot be opened (the user was
    // told).
    virtual store::Registry* Regnyitas() = 0;
    // Folders, document language, layout files, report texts.
    virtual const store::ProgramValues& values() const = 0;

    // ---- notices ----
    // The name of the customer whose discount conditions are loaded changed (the collection
    // window's label follows it).
    virtual void conditionsNameChanged(const std::string& /*name*/) {}
    // Discounts or fixed prices changed: every shown price and total is recomputed.
    virtual void pricesChanged() {}
};

} // namespace ui
