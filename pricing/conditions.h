// The discount conditions: the discount groups of rabat.db with their mirror rows, a customer's
// conditions saved to and loaded from the workbook Rabat\{code}.xls (with the customer's fixed
// prices of Rabat\{code}f.xls), the zeroing of every discount, the maker's alias-keyed list
// imported through text\krabat.xls, the export of the whole table, new and deleted groups, and
// the mirror rows brought up to date when the discount window closes. The window TFrmrabat
// feeds the user's commands in and shows the state kept here; the open dialog of saved orders
// loads the conditions of the opened order's customer through loadForOrder().
#pragma once

#include "pricing/fixed_prices.h"
#include "store/messages.h"
#include "store/settings/registry.h"
#include "store/tdm.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace store::sheet {
class Desktop;
}

namespace pricing {

// A customer as the picker or the order header gives it.
struct Customer {
    std::string code; // Vevokod, as stored (text)
    std::string name;
};

// Where the conditions live.
struct ConditionFolders {
    std::filesystem::path program; // the program directory: "Rabat" and "text" are under it
    std::filesystem::path staging; // the folder of the load's staging table (the "preis" folder)
};

// The code range of a new group: 1 to 199 and 991 to 999.
bool groupCodeAllowed(int code);

class Conditions {
public:
    Conditions(store::TDM& dm, store::Messages& messages);
    ~Conditions();
    Conditions(const Conditions&) = delete;
    Conditions& operator=(const Conditions&) = delete;

    // ---- what the shell and the window provide (every one may stay unset) ----
    // The folders; unset (or an empty program folder): the program directory derived from the
    // aliases, and its "preis".
    std::function<ConditionFolders()> folders;
    // The settings key, opened; unset or null: the loaded condition name is not stored.
    std::function<store::Registry*()> registry;
    // The loaded condition name changed (the collection window's label follows it).
    std::function<void(const std::string&)> conditionsNameChanged;
    // Discounts or fixed prices changed: shown prices and totals are recomputed.
    std::function<void()> pricesChanged;
    // The customer picker; nullopt when it was closed without choosing.
    std::function<std::optional<Customer>()> pickCustomer;
    // Lbnev's text or the enabled state of "Beolvas" changed.
    std::function<void()> stateChanged;
    // The export target: 0 the spreadsheet application, 1 the "Open Office" program; unset:
    // the settings value "exp".
    std::function<int()> exportTarget;
    // Starts an external program with one parameter ("scalc" and the exported workbook);
    // unset: the workbook is handed to the desktop.
    std::function<void(const std::string& program, const std::string& parameter)> startProgram;
    // Where workbooks are shown; null: the desktop of this computer.
    store::sheet::Desktop* desktop = nullptr;

    // ---- the list the window shows ----
    // The discount groups; filtered to the codes 1 to 199 and above 900 while the filter is on;
    // `Rab` at most 100, shown as "## ##0.00". A posted change clears Lbnev.
    store::Table Tblrabat;
    void setFiltered(bool on); // "Szűrés"
    bool filtered() const { return Tblrabat.filtered(); }
    // "Sorrend": the list by group code or by alias.
    void toggleOrder();
    bool orderedByAlias() const { return byAlias_; }

    // ---- state ----
    int rabvevokod = 0;     // the customer code being handled
    std::string fixfajlnev; // "{code}f.xls"
    const std::string& conditionName() const { return name_; }
    // The loaded condition name the dialog holds (start-up sets it from "rabnev").
    void setConditionName(std::string name) { name_ = std::move(name); }
    const std::string& Lbnev() const { return lbnev_; }
    bool beolvasEnabled() const { return beolvas_; }

    // ---- operations ----
    // The activation: the folder "Rabat" made when missing, the list and K005.db opened, the
    // filter on, the held condition name shown.
    void FormActivate();
    // "Beolvas": the customer chosen in the picker. False when nothing was loaded (picker
    // closed, no conditions file, a failure).
    bool BitBtn4Click();
    // "Beolvas" for an opened order: the customer of the current order header (Tblmkapcs),
    // without the success message.
    bool loadForOrder();
    // The load itself, for a given customer; `silent` drops the success message.
    bool load(const Customer& customer, bool silent);
    // "Mentés vevőhöz". True when the workbook was written.
    bool Mentsvevhz1Click();
    // "Nullázás". False after "Hiba".
    bool BitBtn2Click();
    // "Import excelből".
    enum class ImportResult { Done, MakersListMissing, ConvertedListMissing, Failed };
    ImportResult I1Click();
    // "Exportálás excelbe". True when the workbook was written.
    bool BitBtn3Click();
    // The group panel's "OK" and "Tőlés".
    enum class GroupAnswer { Added, CodeOutOfRange, CodeExists, NameMissing };
    GroupAnswer BtnokClick(const std::string& code, const std::string& name,
                           const std::string& alias);
    void BtntorlesClick(const std::string& code);
    // The closing: mirrors brought up to date, both summaries repriced.
    void FormClose();

    FixedPrices& fixedPrices() { return fixed_; }
    ConditionFolders places();

private:
    void setLbnev(std::string text);
    void setBeolvas(bool on);
    void notify();
    std::optional<int> customerNumber(const std::string& code);
    // every discount, mirror rows included, to 0; the filter back on
    void zeroDiscounts();
    // the discount of group `code` (and nothing else) set; false when there is no such row
    bool setDiscount(int code, double rab);
    bool groupExists(int code);
    void writeConditionName(const std::string& name);
    void openList();
    // the staging table of the load
    std::filesystem::path stagingTable();
    void dropStagingTable();
    bool applyStaging(const std::filesystem::path& table);
    // opens the exported table in the chosen spreadsheet program
    void showExport(const std::filesystem::path& file);
    int chosenExportTarget();

    store::TDM& dm_;
    store::Messages& messages_;
    FixedPrices fixed_;
    store::Table groups_; // rabat.db by group code, unfiltered: lookups and writes by code
    std::string name_;
    std::string lbnev_;
    bool beolvas_ = true;
    bool byAlias_ = false;
};

} // namespace pricing
