// Stock keeping: the whole order summary taken out of stock ("Kommissió", "&Levon") or added to
// it ("Bevétel", "&Hozzáad"), with single pieces missing for picking covered first by opening
// packages in stock, and the order rows' Keszet showing what each booking left in stock. The
// stock keeping dialog Tfrmkeszlet feeds the user's commands in and shows the list kept here.
//
// Every booking - the activation's new stock rows and opened packages included - takes effect
// for the whole order or not at all: when a write fails part of the way, the stock and the
// order summary are put back as they were and the user is told.
#pragma once

#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace stock {

class Booking;

// The choices of "Alkatrész-lista" and the titles of the printed list for each.
inline constexpr std::array<const char*, 3> kAvailabilityChoices = {
    "Minden pozíció", "Rendelkezésre álló", "Hiányzó"};
inline constexpr std::array<const char*, 3> kAvailabilityTitles = {
    "Raktárkészlet", "Rendelkezésre álló készlet", "Hiány"};

enum class Mode { Picking = 0, Receiving = 1 };

class StockKeeping {
public:
    StockKeeping(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages);

    // The activation with the collection window's mode (1 receiving, anything else picking):
    // both buttons enabled; every order part without a stock figure gets one of 0; in picking
    // mode packages are opened for missing single pieces; every order row's Keszet shows the
    // stock. The list follows the order summary the collection window shows. False when the
    // booking failed (the user was told; nothing changed).
    bool FormActivate(int mode);
    // "&Levon": the order out of stock (never below 0). Works once per activation.
    bool BitBtnlevonClick();
    // "&Hozzáad": the order added to stock. Works once per activation.
    bool BitbtnhozzaadClick();
    // "Alkatrész-lista": every row (0), the rows whose Keszet covers the order (1), the others
    // (2).
    void RgpkeszletClick(int index);

    Mode mode() const { return mode_; }
    bool levonEnabled() const { return levon_; }
    bool hozzaadEnabled() const { return hozzaad_; }
    int availability() const { return rules_.state.Rgpkeszlet; }
    // The title of the printed list for the current choice.
    std::string cimke() const;

    // The status text of the dialog.
    static constexpr const char* kStatus = "Alkatrész levonás, hozzáadás";

private:
    // Runs one booking over the order summary and the stock; false when it failed and was
    // undone (the user was told).
    bool book(const std::function<void(Booking&)>& steps);
    void newStockRows(Booking& b);
    void openPackages(Booking& b);
    void takeOut(Booking& b);
    void addIn(Booking& b);
    void writeKeszet(Booking& b);
    // The stock row of a part; false when there is none.
    bool findStock(const std::string& bsnr);
    void followOrderSummary();
    void refreshList();

    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    Mode mode_ = Mode::Picking;
    bool levon_ = true;
    bool hozzaad_ = true;
    // order parts whose packages could not be opened: "BSNR (package number)"
    std::vector<std::string> refused_;
};

} // namespace stock
