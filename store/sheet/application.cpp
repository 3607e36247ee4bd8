/*
 * Emulates spreadsheet automation in-process. Application owns the open workbooks in a list, and
 * the last element of that list is the active workbook. Range is a small value that holds raw
 * pointers to the application, the workbook and the sheet, plus corner bounds put in order. Every
 * write goes through touch, so the workbook is marked modified before the sheet changes. Every
 * style change goes through applyStyle, which RangeFont and RangeBorder also use. Range::select
 * stores the selection in Application fields that selection and activeCell read back, and forget
 * and quit clear those fields. show, which the destructor calls unless quit was called, hands each
 * workbook to the Desktop.
 */
#include "store/sheet/application.h"

#include "store/engine/schema.h"
#include "store/sheet/csv.h"
#include "store/sheet/number_format.h"

#include <algorithm>
#include <random>

namespace store::sheet {

namespace fs = std::filesystem;

// Only the exact codes 36 and 49 get a local spelling; every other code, including 0 or a negative
// one, falls back to "=Sum(".
std::string sumFunction(int countryCode) {
    if (countryCode == 36) {
        return "=Szum(";
    }
    if (countryCode == 49) {
        return "=Summe(";
    }
    return "=Sum(";
}

// ---------------------------------------------------------------------------------------------
// Range

Range::Range(Application* app, OpenWorkbook* book, Sheet* sheet, Kind kind, int r1, int c1, int r2,
             int c2)
    : app_(app), book_(book), sheet_(sheet), kind_(kind), firstRow_(std::min(r1, r2)),
      firstColumn_(std::min(c1, c2)), lastRow_(std::max(r1, r2)), lastColumn_(std::max(c1, c2)) {
    // The check runs after the corners are ordered, so (5,3,2,1) becomes rows 2–5 and columns 1–3
    // and is accepted. The message clamps the first cell to at least 1 so cellName never gets 0,
    // and r1 = 0 reports row 1.
    if (firstRow_ < 1 || lastRow_ > kMaxRows || firstColumn_ < 1 || lastColumn_ > kMaxColumns) {
        throw SheetError("the range " +
                         cellName(std::max(firstRow_, 1), std::max(firstColumn_, 1)) +
                         " lies outside the sheet");
    }
}

// Mutators call this before writing, so saved() turns false even when a later step throws partway
// through.
void Range::touch() {
    book_->markModified();
}

// Kind is stored as an int and cast back in Application::selection. The active cell is the
// top-left corner. The stored pointers stay valid only until forget or quit clears them.
void Range::select() {
    app_->selBook_ = book_;
    app_->selSheet_ = sheet_;
    app_->selKind_ = static_cast<int>(kind_);
    app_->sel_[0] = firstRow_;
    app_->sel_[1] = firstColumn_;
    app_->sel_[2] = lastRow_;
    app_->sel_[3] = lastColumn_;
    app_->active_[0] = firstRow_;
    app_->active_[1] = firstColumn_;
}

// Reads the top-left cell only, whatever the size of the range.
CellValue Range::value() const {
    return sheet_->value(firstRow_, firstColumn_);
}

std::string Range::text() const {
    return displayText(value(), sheet_->style(firstRow_, firstColumn_).numberFormat);
}

// Whole rows or columns are rejected; in a cell range, every cell of the rectangle gets the same
// value, so B2:C4 writes six cells.
void Range::setValue(const CellValue& v) {
    if (kind_ != Kind::Cells) {
        throw SheetError("values are written into cells, not into whole rows or columns");
    }
    touch();
    for (int r = firstRow_; r <= lastRow_; ++r) {
        for (int c = firstColumn_; c <= lastColumn_; ++c) {
            sheet_->setValue(r, c, v);
        }
    }
}

void Range::setValue(std::string_view entry) {
    if (kind_ != Kind::Cells) {
        throw SheetError("values are written into cells, not into whole rows or columns");
    }
    touch();
    for (int r = firstRow_; r <= lastRow_; ++r) {
        for (int c = firstColumn_; c <= lastColumn_; ++c) {
            // This is decided per cell. A cell formatted "@" keeps the entry verbatim unless the
            // entry is empty or starts with an apostrophe; those go to parseEntry like any other
            // cell. A range with mixed formats can therefore get text in some cells and numbers in
            // others.
            const bool asText =
                sheet_->style(r, c).numberFormat == "@" && !entry.empty() && entry.front() != '\'';
            sheet_->setValue(r, c,
                             asText ? CellValue::text(std::string(entry))
                                    : parseEntry(entry, app_->settings().decimalMark, false));
        }
    }
}

// Each cell is read, changed and written back, so style fields the change does not touch are kept.
// Row and column kinds also update the row or column default style, but touch only cells that
// already exist rather than all kMaxColumns or kMaxRows.
template <class Fn> void Range::applyStyle(Fn change) {
    touch();
    auto cell = [&](int r, int c) {
        Style s = sheet_->style(r, c);
        change(s);
        sheet_->setStyle(r, c, s);
    };
    switch (kind_) {
    case Kind::Cells:
        for (int r = firstRow_; r <= lastRow_; ++r) {
            for (int c = firstColumn_; c <= lastColumn_; ++c) {
                cell(r, c);
            }
        }
        break;
    case Kind::Rows:
        for (int r = firstRow_; r <= lastRow_; ++r) {
            // A row without its own style starts from a default Style, which then gets the change.
            Style s = sheet_->rowStyle(r) ? *sheet_->rowStyle(r) : Style{};
            change(s);
            sheet_->setRowStyle(r, s);
            // The rowCells vector index is zero-based, so index c is sheet column c + 1.
            const auto& cells = sheet_->rowCells(r);
            for (size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].exists) {
                    cell(r, static_cast<int>(c) + 1);
                }
            }
        }
        break;
    case Kind::Columns: {
        // lastRow is read once; existing cells below it are not visited.
        const int rows = sheet_->lastRow();
        for (int c = firstColumn_; c <= lastColumn_; ++c) {
            Style s = sheet_->columnStyle(c) ? *sheet_->columnStyle(c) : Style{};
            change(s);
            sheet_->setColumnStyle(c, s);
            for (int r = 1; r <= rows; ++r) {
                if (sheet_->cellExists(r, c)) {
                    cell(r, c);
                }
            }
        }
        break;
    }
    }
}

RangeFont Range::font() const {
    return RangeFont(*this);
}

bool RangeFont::bold() const {
    return range_.sheet_->style(range_.firstRow_, range_.firstColumn_).bold;
}

// The automatic colour is reported as 0.
int32_t RangeFont::color() const {
    const int32_t c = range_.sheet_->style(range_.firstRow_, range_.firstColumn_).colour;
    return c == kAutomaticColour ? 0 : c;
}

void RangeFont::setBold(bool on) {
    range_.applyStyle([on](Style& s) { s.bold = on; });
}

void RangeFont::setItalic(bool on) {
    range_.applyStyle([on](Style& s) { s.italic = on; });
}

void RangeFont::setColor(int32_t colour) {
    // Accepted values are 0 to 0xFFFFFF; 0x0000FF is pure red and 0xFF0000 pure blue, by red +
    // 256·green + 65536·blue.
    if (colour < 0 || colour > 0xFFFFFF) {
        throw SheetError("invalid colour " + std::to_string(colour));
    }
    range_.applyStyle([colour](Style& s) { s.colour = colour; });
}

void Range::setNumberFormat(std::string_view programFormat) {
    const std::string code = fileNumberFormat(programFormat, app_->settings().decimalMark);
    // The program notation is converted with the application's decimal mark; a result equal to
    // "General" in any letter case is stored as an empty format.
    applyStyle([&code](Style& s) { s.numberFormat = equalsNoCase(code, "General") ? "" : code; });
}

// Returns the top-left cell's format in file notation, where an empty string means General.
std::string Range::numberFormat() const {
    return sheet_->style(firstRow_, firstColumn_).numberFormat;
}

void Range::setHorizontalAlignment(int constant) {
    HAlign a;
    switch (constant) {
    case xl::General:
        a = HAlign::General;
        break;
    case xl::Left:
        a = HAlign::Left;
        break;
    case xl::Center:
    // Centre across the selection is stored as plain centring.
    case 7: // centre across the selection
        a = HAlign::Center;
        break;
    case xl::Right:
        a = HAlign::Right;
        break;
    default:
        throw SheetError("unsupported horizontal alignment " + std::to_string(constant));
    }
    applyStyle([a](Style& s) { s.horizontal = a; });
}

void Range::setVerticalAlignment(int constant) {
    VAlign a;
    // Both the automation constants and the numbering 1, 2, 3 are accepted, and each pair maps to
    // the same alignment.
    switch (constant) {
    case xl::Top:
    case 1:
        a = VAlign::Top;
        break;
    case xl::Center:
    case 2:
        a = VAlign::Center;
        break;
    case xl::Bottom:
    case 3:
        a = VAlign::Bottom;
        break;
    default:
        throw SheetError("unsupported vertical alignment " + std::to_string(constant));
    }
    applyStyle([a](Style& s) { s.vertical = a; });
}

// A cell range changes the height of every whole row it spans, from first to last.
void Range::setRowHeight(double points) {
    if (kind_ == Kind::Columns) {
        throw SheetError("the height of whole columns cannot be set");
    }
    touch();
    for (int r = firstRow_; r <= lastRow_; ++r) {
        sheet_->setRowHeight(r, points);
    }
}

RangeBorder Range::borders(int item) const {
    // Only the items 7 to 10 pass, which lets RangeBorder treat any item not matched earlier as
    // the bottom edge.
    if (item < xl::EdgeLeft || item > xl::EdgeRight) {
        throw SheetError("unsupported border " + std::to_string(item) +
                         " (only the four edges of a range)");
    }
    return RangeBorder(*this, item);
}

namespace {

// Throws before anything is touched, so an invalid weight leaves the workbook unmodified.
LineWeight weightOf(int constant) {
    switch (constant) {
    case xl::Hairline:
        return LineWeight::Hairline;
    case xl::Thin:
        return LineWeight::Thin;
    case xl::Medium:
        return LineWeight::Medium;
    case xl::Thick:
        return LineWeight::Thick;
    default:
        throw SheetError("unsupported border weight " + std::to_string(constant));
    }
}

} // namespace

// A copy of the range is narrowed to the edge's own line of cells: for B2:D5 with EdgeRight, only
// D2:D5 get a right line.
void RangeBorder::setWeight(int constant) {
    const LineWeight w = weightOf(constant);
    // the edge's own cells: the bottom row for the bottom edge, and so on
    Range edge = range_;
    switch (item_) {
    case xl::EdgeLeft:
        edge.lastColumn_ = edge.firstColumn_;
        edge.applyStyle([w](Style& s) { s.left = w; });
        break;
    case xl::EdgeRight:
        edge.firstColumn_ = edge.lastColumn_;
        edge.applyStyle([w](Style& s) { s.right = w; });
        break;
    case xl::EdgeTop:
        edge.lastRow_ = edge.firstRow_;
        edge.applyStyle([w](Style& s) { s.top = w; });
        break;
    default:
        edge.firstRow_ = edge.lastRow_;
        edge.applyStyle([w](Style& s) { s.bottom = w; });
        break;
    }
}

// Any style other than none becomes a thin line through setWeight. For none, the copy is not
// narrowed, so that side is cleared on every cell of the range.
void RangeBorder::setLineStyle(int constant) {
    if (constant != xl::LineStyleNone) {
        setWeight(xl::Thin);
        return;
    }
    Range edge = range_;
    switch (item_) {
    case xl::EdgeLeft:
        edge.applyStyle([](Style& s) { s.left = LineWeight::None; });
        break;
    case xl::EdgeRight:
        edge.applyStyle([](Style& s) { s.right = LineWeight::None; });
        break;
    case xl::EdgeTop:
        edge.applyStyle([](Style& s) { s.top = LineWeight::None; });
        break;
    default:
        edge.applyStyle([](Style& s) { s.bottom = LineWeight::None; });
        break;
    }
}

Range Range::entireColumn() const {
    // The range spans rows 1 to kMaxRows, so offsetting it by any number of rows leaves the sheet
    // and throws.
    return Range(app_, book_, sheet_, Kind::Columns, 1, firstColumn_, kMaxRows, lastColumn_);
}

Range Range::entireRow() const {
    return Range(app_, book_, sheet_, Kind::Rows, firstRow_, 1, lastRow_, kMaxColumns);
}

// A rows range returns before touch, so the saved state stays unchanged; other kinds fit each
// column from first to last.
void Range::autoFit() {
    if (kind_ == Kind::Rows) {
        return; // rows keep the height of their font
    }
    touch();
    for (int c = firstColumn_; c <= lastColumn_; ++c) {
        sheet_->autoFitColumn(c);
    }
}

void Range::setFormulaArray(std::string_view formula) {
    if (kind_ != Kind::Cells || firstRow_ != lastRow_ || firstColumn_ != lastColumn_) {
        throw SheetError("an array formula is set on a single cell");
    }
    touch();
    sheet_->setArrayFormula(firstRow_, firstColumn_, parseFormula(formula));
}

// A filled start with a filled neighbour runs to the last filled cell before a gap. Otherwise it
// steps over empty cells to the next filled one, and going down or right past the last value row
// or column jumps straight to the sheet edge. With A1:A5 and A9 filled, Down from A1 gives A5,
// from A5 gives A9, and from A9 gives row kMaxRows.
Range Range::end(int direction) const {
    int dr = 0;
    int dc = 0;
    switch (direction) {
    case xl::Down:
        dr = 1;
        break;
    case xl::Up:
        dr = -1;
        break;
    case xl::ToRight:
        dc = 1;
        break;
    case xl::ToLeft:
        dc = -1;
        break;
    default:
        throw SheetError("unsupported direction " + std::to_string(direction));
    }
    const int lastRow = sheet_->lastValueRow();
    const int lastCol = sheet_->lastValueColumn();
    auto inside = [](int r, int c) {
        return r >= 1 && r <= kMaxRows && c >= 1 && c <= kMaxColumns;
    };
    auto filled = [&](int r, int c) { return !sheet_->value(r, c).isEmpty(); };
    int r = firstRow_;
    int c = firstColumn_;
    // At the sheet border itself the start cell is returned unchanged.
    if (inside(r + dr, c + dc)) {
        if (filled(r, c) && filled(r + dr, c + dc)) {
            while (inside(r + dr, c + dc) && filled(r + dr, c + dc)) {
                r += dr;
                c += dc;
            }
        } else {
            r += dr;
            c += dc;
            // Up or left has no shortcut; the loop ends on row or column 1 even when that cell is
            // empty.
            while (inside(r + dr, c + dc) && !filled(r, c)) {
                if ((dr > 0 && r > lastRow) || (dc > 0 && c > lastCol)) {
                    r = dr > 0 ? kMaxRows : r;
                    c = dc > 0 ? kMaxColumns : c;
                    break;
                }
                r += dr;
                c += dc;
            }
        }
    }
    return Range(app_, book_, sheet_, Kind::Cells, r, c, r, c);
}

// The kind is kept; a result outside the sheet throws in the constructor.
Range Range::offset(int rows, int columns) const {
    return Range(app_, book_, sheet_, kind_, firstRow_ + rows, firstColumn_ + columns,
                 lastRow_ + rows, lastColumn_ + columns);
}

// ---------------------------------------------------------------------------------------------
// OpenWorkbook

OpenWorkbook::OpenWorkbook(Application* app, Workbook book, fs::path file, FileKind kind)
    : app_(app), book_(std::move(book)), file_(std::move(file)), kind_(kind) {
    book_.setCountryCode(app->settings().countryCode);
}

Sheet& OpenWorkbook::activeSheet() {
    // The stored index is clamped to the last sheet.
    return book_.sheet(std::min(active_, book_.sheetCount() - 1));
}

void OpenWorkbook::activateSheet(int index) {
    // This call only validates the index; on a throw, active_ keeps its old value.
    book_.sheet(index); // throws when absent
    active_ = index;
}

void OpenWorkbook::save() {
    // A delimited file receives only the active sheet. modified_ is cleared only after the write
    // returns, so a failed save leaves the workbook unsaved.
    const CsvOptions csv{app_->settings().listSeparator, app_->settings().decimalMark};
    switch (kind_) {
    case FileKind::None:
        throw SheetError("the workbook has no file yet; save it under a name first");
    case FileKind::Xls:
        book_.save(file_);
        break;
    case FileKind::Csv:
        writeCsvSheet(activeSheet(), file_, csv);
        break;
    }
    modified_ = false;
}

void OpenWorkbook::saveAs(const fs::path& file, int fileFormat) {
    FileKind kind;
    const std::string ext = lowerAscii(file.extension().string());
    // With 0, the kind comes from a case-insensitive extension: "list.TXT" is delimited, and
    // "list" becomes "list.xls". An existing extension is never replaced, so "a.csv" with
    // xl::Normal is written as .xls content under that name.
    if (fileFormat == xl::Csv) {
        kind = FileKind::Csv;
    } else if (fileFormat == xl::Normal || fileFormat == xl::Excel8) {
        kind = FileKind::Xls;
    } else if (fileFormat == 0) {
        kind = ext == ".csv" || ext == ".txt" ? FileKind::Csv : FileKind::Xls;
    } else {
        throw SheetError("unsupported file format " + std::to_string(fileFormat));
    }
    fs::path target = file;
    if (!target.has_extension()) {
        target += kind == FileKind::Csv ? ".csv" : ".xls";
    }
    std::error_code ec;
    // With the error_code overload, a failed existence check counts as absent. The check uses the
    // final name, including any added extension.
    if (app_->displayAlerts() && fs::exists(target, ec)) {
        throw SheetError("the file " + target.string() +
                         " exists; it is replaced only with the alerts switched off");
    }
    if (kind == FileKind::Csv) {
        writeCsvSheet(activeSheet(), target,
                      CsvOptions{app_->settings().listSeparator, app_->settings().decimalMark});
    } else {
        book_.save(target);
    }
    // The workbook takes the new name and kind only after the write succeeded.
    file_ = target;
    kind_ = kind;
    modified_ = false;
}

// The generator is seeded once per thread. The copy is always .xls, even for a delimited workbook,
// and named by stem plus six hex digits, for example "list-0a1b2c.xls". Existing names are not
// checked, and an unsaved workbook uses its active sheet's name as the stem.
fs::path OpenWorkbook::viewingCopy() {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path dir = fs::temp_directory_path() / "dirurar-view";
    fs::create_directories(dir);
    std::string stem = file_.empty() ? activeSheet().name() : file_.stem().string();
    char suffix[16];
    // Masking to 24 bits makes %06x produce exactly six digits.
    std::snprintf(suffix, sizeof suffix, "-%06x", static_cast<unsigned>(rng() & 0xFFFFFF));
    const fs::path copy = dir / (stem + suffix + ".xls");
    book_.save(copy);
    return copy;
}

void OpenWorkbook::sendMail(const std::vector<std::string>& recipients,
                            const std::string& subject) {
    std::error_code ec;
    // Only an unchanged .xls workbook whose file still exists is attached as is; delimited and new
    // workbooks always get a fresh copy.
    const fs::path attachment =
        kind_ == FileKind::Xls && !modified_ && fs::exists(file_, ec) ? file_ : viewingCopy();
    app_->desktop().composeMail(attachment, subject, recipients);
}

void OpenWorkbook::close() {
    // forget destroys this object through its unique_ptr, so nothing here may run after the call,
    // and callers must drop their references.
    app_->forget(this);
}

// ---------------------------------------------------------------------------------------------
// Application

Application::Application(AppSettings settings, Desktop* desktop)
    : settings_(settings), desktop_(desktop != nullptr ? desktop : &systemDesktop()) {}

Application::~Application() {
    // Showing happens once, and not after quit; with the application invisible, show returns at
    // once.
    if (!quit_ && !shown_) {
        try {
            show();
        } catch (...) {
            // showing is a courtesy at the end; a failure has nobody left to tell
        }
    }
}

int Application::international(int item) const {
    if (item == xl::CountryCode || item == xl::CountrySetting) {
        return settings_.countryCode;
    }
    throw SheetError("International(" + std::to_string(item) + ") is not supported");
}

// An already-open file, matched by equivalent path, is moved to the end of the list, which makes
// it active, and is returned without being read again. splice keeps the object's address, so
// existing references stay valid.
OpenWorkbook& Application::open(const fs::path& file) {
    for (auto& b : books_) {
        std::error_code ec;
        if (!b->file_.empty() && fs::equivalent(b->file_, file, ec)) {
            books_.splice(books_.end(), books_, std::find(books_.begin(), books_.end(), b));
            return *books_.back();
        }
    }
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        throw SheetError("the file " + file.string() + " does not exist");
    }
    // .csv and .txt are matched case-insensitively and read with the settings' separator and
    // decimal mark.
    const std::string ext = lowerAscii(file.extension().string());
    const bool text = ext == ".csv" || ext == ".txt";
    Workbook book =
        text ? readCsvWorkbook(file, CsvOptions{settings_.listSeparator, settings_.decimalMark})
             : Workbook::open(file);
    books_.push_back(std::unique_ptr<OpenWorkbook>(
        new OpenWorkbook(this, std::move(book), file,
                         text ? OpenWorkbook::FileKind::Csv : OpenWorkbook::FileKind::Xls)));
    return *books_.back();
}

OpenWorkbook& Application::add() {
    Workbook book;
    // The new workbook has FileKind::None, so save throws until saveAs gives it a file.
    book.addSheet(settings_.countryCode == 36   ? "Munka1"
                  : settings_.countryCode == 49 ? "Tabelle1"
                                                : "Sheet1");
    books_.push_back(std::unique_ptr<OpenWorkbook>(
        new OpenWorkbook(this, std::move(book), fs::path(), OpenWorkbook::FileKind::None)));
    return *books_.back();
}

OpenWorkbook& Application::workbook(int index) {
    if (index < 0 || index >= workbookCount()) {
        // The index counts from 0, but the message counts from 1: index 2 reports workbook number
        // 3.
        throw SheetError("no workbook number " + std::to_string(index + 1) + " is open");
    }
    return **std::next(books_.begin(), index);
}

OpenWorkbook& Application::requireBook() {
    if (books_.empty()) {
        throw SheetError("no workbook is open");
    }
    // The active workbook is the last one in the list, the one most recently opened, added or
    // reopened.
    return *books_.back();
}

OpenWorkbook& Application::activeWorkbook() {
    return requireBook();
}

Sheet& Application::activeSheet() {
    return requireBook().activeSheet();
}

Range Application::cells(int row, int column) {
    OpenWorkbook& b = requireBook();
    return Range(this, &b, &b.activeSheet(), Range::Kind::Cells, row, column, row, column);
}

Range Application::cells(int index) {
    if (index < 1 || index > kMaxRows * kMaxColumns) {
        throw SheetError("cell number " + std::to_string(index) + " lies outside the sheet");
    }
    // Counted row by row: index 1 is (1,1), and index kMaxColumns + 1 is (2,1).
    return cells((index - 1) / kMaxColumns + 1, (index - 1) % kMaxColumns + 1);
}

Range Application::range(std::string_view from, std::string_view to) {
    std::string_view a = from;
    std::string_view b = to;
    // With one argument, "A1:F9" is split at the colon and "A1" becomes both corners. With two
    // arguments, each is parsed whole.
    if (b.empty()) {
        const size_t colon = from.find(':');
        if (colon != std::string_view::npos) {
            a = from.substr(0, colon);
            b = from.substr(colon + 1);
        } else {
            b = from;
        }
    }
    const auto first = parseCellName(a);
    const auto last = parseCellName(b);
    if (!first || !last) {
        throw SheetError("invalid cell reference \"" + std::string(from) +
                         (to.empty() ? "" : "\", \"" + std::string(to)) + "\"");
    }
    OpenWorkbook& book = requireBook();
    return Range(this, &book, &book.activeSheet(), Range::Kind::Cells, first->first, first->second,
                 last->first, last->second);
}

Range Application::rows(int row) {
    OpenWorkbook& b = requireBook();
    return Range(this, &b, &b.activeSheet(), Range::Kind::Rows, row, 1, row, kMaxColumns);
}

Range Application::columns(int column) {
    OpenWorkbook& b = requireBook();
    return Range(this, &b, &b.activeSheet(), Range::Kind::Columns, 1, column, kMaxRows, column);
}

Range Application::selection() {
    // Without a selection this falls back to A1 of the active workbook, which throws when none is
    // open.
    if (selSheet_ == nullptr) {
        return cells(1, 1);
    }
    return Range(this, selBook_, selSheet_, static_cast<Range::Kind>(selKind_), sel_[0], sel_[1],
                 sel_[2], sel_[3]);
}

Range Application::activeCell() {
    if (selSheet_ == nullptr) {
        return cells(1, 1);
    }
    return Range(this, selBook_, selSheet_, Range::Kind::Cells, active_[0], active_[1], active_[0],
                 active_[1]);
}

void Application::forget(OpenWorkbook* book) {
    // Clearing the selection first keeps selection() from returning a range into the workbook that
    // remove_if is about to destroy.
    if (selBook_ == book) {
        selBook_ = nullptr;
        selSheet_ = nullptr;
    }
    books_.remove_if([book](const std::unique_ptr<OpenWorkbook>& b) { return b.get() == book; });
}

void Application::quit() {
    // quit_ stops both show and the destructor from displaying anything afterwards.
    quit_ = true;
    selBook_ = nullptr;
    selSheet_ = nullptr;
    books_.clear();
}

std::vector<fs::path> Application::show() {
    std::vector<fs::path> shown;
    if (!visible_ || quit_) {
        return shown;
    }
    // shown_ is set before the hand-over so the destructor does not repeat it, although an
    // explicit second call shows again. Files the desktop refuses are left out of the result.
    shown_ = true;
    for (auto& b : books_) {
        std::error_code ec;
        const bool current =
            b->kind_ != OpenWorkbook::FileKind::None && !b->modified_ && fs::exists(b->file_, ec);
        const fs::path file = current ? b->file_ : b->viewingCopy();
        if (desktop_->openDocument(file)) {
            shown.push_back(file);
        }
    }
    return shown;
}

// true means only that every step succeeded. The workbook is displayed when app is destroyed on
// return, and a failure there is swallowed. quit in the handler keeps a half-formatted list from
// being shown.
bool showExportedList(const std::filesystem::path& file, int columns, Desktop* desktop) {
    Application app(AppSettings{}, desktop);
    try {
        app.open(file);
        app.rows(1).select();
        app.selection().font().setBold(true);
        app.selection().setNumberFormat("@");
        for (int i = 1; i <= columns; ++i) {
            app.columns(i).select();
            app.columns(i).entireColumn().autoFit();
        }
        app.rows(1).select();
        // 2 is the old numbering for vertical centring.
        app.selection().setVerticalAlignment(2);
        app.selection().setRowHeight(22);
        app.cells(1).select();
        app.setVisible(true);
        return true; // shown when the application is released
    } catch (const std::exception&) {
        app.quit();
        return false;
    }
}

} // namespace store::sheet
