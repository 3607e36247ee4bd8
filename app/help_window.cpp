/*
 * Builds a non-modal help dialog with a toolbar (back, forward, contents, search field with
 * "next", close) above a text browser. Back, forward and contents call the browser's own history
 * slots. The browser's availability signals enable back and forward only while its history allows
 * them. open loads a local HTML file as the browser's source, and findNext searches onward from
 * the current cursor, wrapping to the top once.
 */
#include "app/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("HelpWindow");
    setWindowTitle(QString::fromUtf8("Súgó"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(false);

    back_ = new QPushButton(QString::fromUtf8("&Vissza"), this);
    forward_ = new QPushButton(QString::fromUtf8("&Előre"), this);
    home_ = new QPushButton(QString::fromUtf8("&Tartalom"), this);
    auto* label = new QLabel(QString::fromUtf8("&Keresés:"), this);
    search_ = new QLineEdit(this);
    search_->setAccessibleName(QString::fromUtf8("Keresés"));
    label->setBuddy(search_);
    next_ = new QPushButton(QString::fromUtf8("&Következő"), this);
    auto* close = new QPushButton(QString::fromUtf8("&Bezár"), this);
    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName(QString::fromUtf8("Súgó"));
    // Clicked links are not handed to the desktop's browser.
    browser_->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addSpacing(16);
    bar->addWidget(label);
    bar->addWidget(search_, 1);
    bar->addWidget(next_);
    bar->addSpacing(16);
    bar->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(browser_, 1);

    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(next_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // within the screen, whatever its size
    QSize size(760, 620);
    // The size is capped to the parent's available screen area less a 32-pixel margin. For
    // example, a 1024×600 area gives 760×568. Without a parent, 760×620 is kept.
    if (const QScreen* s = parent ? parent->screen() : nullptr) {
        size = size.boundedTo(s->availableGeometry().size() - QSize(32, 32));
    }
    resize(size);
}

bool HelpWindow::open(const std::filesystem::path& file) {
    // A missing file returns before setSource, so the browser keeps the page it showed.
    if (!QFile::exists(QString::fromStdString(file.string()))) {
        return false;
    }
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())),
                        QTextDocument::HtmlResource);
    // A file that exists but loads to no text also counts as unreadable.
    return !browser_->toPlainText().isEmpty();
}

bool HelpWindow::findNext() {
    const QString text = search_->text();
    if (text.isEmpty()) {
        return false;
    }
    // The search starts at the current cursor, so repeated presses step through the occurrences.
    if (browser_->find(text)) {
        return true;
    }
    // from the top again
    QTextCursor c = browser_->textCursor();
    // This is the wrap. If the search from the start also fails, the text is not in the page and
    // false is returned.
    c.movePosition(QTextCursor::Start);
    browser_->setTextCursor(c);
    return browser_->find(text);
}

} // namespace app
