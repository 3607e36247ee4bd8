// Batch quoting: one window described on the command line is taken through the data entry
// rules, the collection and the prices exactly as the program does it, on a copy of the
// installation's working tables, and its partial summary is printed. An order of several
// windows, or a saved order opened as the open dialog opens it, can be exported as the
// collection window exports it and saved under a customer.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quote {

// One window as the command line gives it (item indexes as in data entry).
struct WindowOptions {
    int type = -1;
    int width = -1;
    int height = -1;
    int rab = 0;
    int count = 1;
    int hinge = 1;
    int material = 0;
    int colour = 0;
    int opening = 0;
    bool eckband = false;
    bool rod3 = false;
    bool rod15 = false;
    bool rail15 = false;
    std::optional<int> profile; // "Automatkus váltás" on with this profile
};

struct Options {
    std::filesystem::path install;
    WindowOptions window;
    bool verbose = false;
    std::optional<std::filesystem::path> pdf;   // print the summary into this PDF file
    std::optional<std::filesystem::path> order; // the windows of an order, one per line
    // the customer whose saved conditions and fixed prices are loaded first, as opening one of
    // the customer's orders loads them
    std::optional<std::string> customer;
    bool explain = false; // a "# " line after each row: what its price is made of
    // the listed order written as the order export does it (".csv" or ".xls")
    std::optional<std::filesystem::path> exportFile;
    // after collecting, the order summary saved under this customer; the new order number is
    // the last line of the output
    std::optional<std::string> saveCustomer;
    // the saved order opened into the partial summary instead of collecting windows
    std::optional<int> openOrder;
    // the saved orders are the installation's own, not the copy's
    bool inPlace = false;
    bool help = false;
};

// Reads the arguments (without the program name); an error text when they are wrong.
std::optional<std::string> parseArguments(const std::vector<std::string>& args, Options& o);

const char* usage();

// Runs the tool: 0 done, 1 the window was refused or the work failed (reason on `err`), 2 bad
// arguments.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace quote
