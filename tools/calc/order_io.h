// What dirurar-calc does with orders besides quoting: the listed order written as the order
// export does it (the delimited file or the formatted workbook), and the saved orders of the
// installation itself for --in-place.
#pragma once

#include "orders/order_export.h"
#include "orders/saved_orders.h"
#include "store/engine/session.h"
#include "store/tdm.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace quote {

// The export settings of the user's settings file as the settings dialog applies them:
// language, list separator ("sep"), decimal mark ("separator"), the forint format of the
// exchange rate; the carton codes are exported as the dialog starts.
orders::OrderExportOptions exportOptions(int Nyelvindex, double Arfolyam);

// Writes `list` into `file`: a name ending in ".csv" gets the delimited file of the order
// export, one ending in ".xls" the formatted workbook with its totals row (made through a
// delimited file in `scratch`). 0 when written; 1 with the reason on `err`.
int writeExport(const std::filesystem::path& file, store::DataSet& list, orders::ExportList which,
                const orders::OrderExportOptions& options, const std::filesystem::path& scratch,
                std::ostream& err);

// The extension --export accepts.
bool exportFileAccepted(const std::filesystem::path& file);

// The saved orders of the installation itself: its customers, order headers and order lines
// through a data module of their own. Opening fails with errc::TableBusy while a running
// program holds the order lines.
class InstallationOrders {
public:
    explicit InstallationOrders(const std::filesystem::path& install);
    ~InstallationOrders();
    InstallationOrders(const InstallationOrders&) = delete;
    InstallationOrders& operator=(const InstallationOrders&) = delete;

    orders::OrderTables tables() { return orders::OrderTables::of(*dm_); }

private:
    store::Session session_;
    std::unique_ptr<store::TDM> dm_;
};

} // namespace quote
