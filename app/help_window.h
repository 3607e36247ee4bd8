// The program's own help window: the help document in a text browser with back, forward, the
// contents page and a search in the page, so help works on any desktop, with no browser.
#pragma once

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace app {

class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the document; false when it cannot be read.
    bool open(const std::filesystem::path& file);
    // Finds the next occurrence of the search field's text, from the top again at the end;
    // false when there is none.
    bool findNext();

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return search_; }

private:
    QTextBrowser* browser_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton *back_ = nullptr, *forward_ = nullptr, *home_ = nullptr, *next_ = nullptr;
};

} // namespace app
