/*
 * Shows a laid-out report document one page at a time. PageView paints a single page, scaled by
 * zoom times the screen DPI over the report units per inch. PreviewWindow puts it in a scroll area
 * with page buttons, a zoom box, and print and set-up buttons that appear only when actions are
 * set. The fit mode decides the zoom: whole-page and page-width modes recompute it on every show
 * and resize, while a chosen percent sets the mode to None and keeps that zoom. The window opens
 * at the size last left in this run, else at the one loadSize returns, else at the design size,
 * and records its size on hide.
 */
#include "reports/preview.h"

#include "reports/painter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace reports {

namespace {

constexpr int kPageMargin = 12; // grey space around the page
const int kPercents[] = {25, 50, 75, 100, 150, 200, 300};

} // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void PageView::setPage(const engine::Document* doc, int index) {
    doc_ = doc;
    index_ = index;
    updateGeometry();
    // The scroll area does not resize its widget here, so the view resizes itself to its new hint
    // after each page or zoom change.
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom) {
    // Clamping keeps the zoom between 5 % and 800 %, so a fit computed from a collapsed or
    // negative viewport size still paints a visible page.
    zoom_ = std::clamp(zoom, 0.05, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

double PageView::scale() const {
    // A device that reports no DPI is treated as 96 DPI. At zoom 1.0 and 96 DPI, one report inch
    // becomes 96 pixels.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return zoom_ * dpi / engine::kUnitsPerInch;
}

QSize PageView::sizeHint() const {
    if (doc_ == nullptr) {
        return {2 * kPageMargin, 2 * kPageMargin};
    }
    const double s = scale();
    // Adding 0.5 before truncating rounds to the nearest pixel; the margin is added once for each
    // side.
    return {static_cast<int>(doc_->pageWidth() * s + 0.5) + 2 * kPageMargin,
            static_cast<int>(doc_->pageHeight() * s + 0.5) + 2 * kPageMargin};
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    // Without a document, or with an index outside the pages, only the grey background is painted.
    if (doc_ == nullptr || index_ < 0 || index_ >= static_cast<int>(doc_->pages.size())) {
        return;
    }
    const double s = scale();
    const QRectF paper(kPageMargin, kPageMargin, doc_->pageWidth() * s, doc_->pageHeight() * s);
    // The dark rectangle, offset by 3 pixels and drawn before the white paper, shows as a shadow
    // on the right and bottom.
    p.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
    p.fillRect(paper, Qt::white);
    p.translate(paper.topLeft());
    paintPage(p, doc_->pages[static_cast<size_t>(index_)], s);
}

namespace {

const QSize kDesignSize(900, 1000);
// A default QSize is invalid, so the first preview of a run asks loadSize; every later one reuses
// the size recorded on hide.
QSize lastSize; // this run's

} // namespace

std::function<QSize()> PreviewWindow::loadSize;
std::function<void(QSize)> PreviewWindow::saveSize;

QRect previewGeometry(const QRect& available, QSize wanted) {
    // An invalid or empty wanted size falls back to the design size of 900 x 1000.
    if (!wanted.isValid() || wanted.isEmpty()) {
        wanted = kDesignSize;
    }
    constexpr int kMargin = 16; // room for the frame the window manager draws
    const QSize room(std::max(200, available.width() - 2 * kMargin),
                     std::max(200, available.height() - 2 * kMargin));
    // For example, an available area of 1024 x 768 gives a room of 992 x 736, so the design size
    // 900 x 1000 becomes 900 x 736. The result is never smaller than 200 x 200.
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(200, 200));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

PreviewWindow::PreviewWindow(engine::Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)) {
    setWindowTitle(QString::fromStdString(doc_.title.empty() ? "Előnézet" : doc_.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* bar = new QHBoxLayout;
    first_ = new QPushButton(QStringLiteral("|<"), this);
    first_->setToolTip(QStringLiteral("Első oldal"));
    prior_ = new QPushButton(QStringLiteral("<"), this);
    prior_->setToolTip(QStringLiteral("Előző oldal"));
    next_ = new QPushButton(QStringLiteral(">"), this);
    next_->setToolTip(QStringLiteral("Következő oldal"));
    last_ = new QPushButton(QStringLiteral(">|"), this);
    last_->setToolTip(QStringLiteral("Utolsó oldal"));
    pageLabel_ = new QLabel(this);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setToolTip(QStringLiteral("Nagyítás"));
    zoomBox_->addItem(QStringLiteral("Teljes oldal"));
    zoomBox_->addItem(QStringLiteral("Oldalszélesség"));
    // Each percent item carries its percent as item data; the two fit items carry none, so
    // zoomChosen handles indices 0 and 1 itself.
    for (int pct : kPercents) {
        zoomBox_->addItem(QStringLiteral("%1%").arg(pct), pct);
    }
    setup_ = new QPushButton(QStringLiteral("Nyomtató..."), this);
    print_ = new QPushButton(QStringLiteral("Nyomtatás"), this);
    auto* close = new QPushButton(QStringLiteral("Bezárás"), this);
    setup_->setVisible(false);
    print_->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, prior_, next_, last_}) {
        bar->addWidget(w);
    }
    bar->addWidget(pageLabel_);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    bar->addWidget(setup_);
    bar->addWidget(print_);
    bar->addWidget(close);

    // The view is created without a parent; setWidget makes the scroll area its parent and owner.
    view_ = new PageView;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prior_, &QPushButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(zoomBox_, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    connect(print_, &QPushButton::clicked, this, [this] {
        if (printAction_) {
            printAction_();
        }
    });
    connect(setup_, &QPushButton::clicked, this, [this] {
        if (setupAction_) {
            setupAction_();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // opens within the screen, at the size the user last left a preview, showing whole pages
    QSize wanted = lastSize;
    if (!wanted.isValid() && loadSize) {
        wanted = loadSize();
    }
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(previewGeometry(available, wanted));
    view_->setPage(&doc_, 0);
    // This first fit uses the viewport size before the window is shown; showEvent fits again once
    // the real size is known.
    fitWholePage();
    updateState();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Only hides the program causes record the size; spontaneous ones from the window system, such
    // as minimising, do not.
    if (!e->spontaneous()) {
        lastSize = size();
        if (saveSize) {
            saveSize(lastSize);
        }
    }
}

void PreviewWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (fit_ == Fit::WholePage) {
        fitWholePage(); // the viewport has its true size now
    } else if (fit_ == Fit::PageWidth) {
        fitPageWidth();
    }
}

void PreviewWindow::setPrintAction(std::function<void()> action) {
    printAction_ = std::move(action);
    // The button is visible exactly while a non-empty action is set, so passing an empty function
    // hides it again.
    print_->setVisible(static_cast<bool>(printAction_));
}

void PreviewWindow::setPrinterSetupAction(std::function<void()> action) {
    setupAction_ = std::move(action);
    setup_->setVisible(static_cast<bool>(setupAction_));
}

void PreviewWindow::showPage(int index) {
    // A document without pages leaves current_ at 0 and changes nothing.
    if (pageCount() == 0) {
        return;
    }
    current_ = std::clamp(index, 0, pageCount() - 1);
    view_->setPage(&doc_, current_);
    // Every page change starts at the top of the new page.
    scroll_->verticalScrollBar()->setValue(0);
    updateState();
}

double PreviewWindow::zoom() const {
    return view_->zoom();
}

void PreviewWindow::setZoomPercent(int percent) {
    fit_ = Fit::None;
    view_->setZoom(percent / 100.0);
    // A percent that is not in the list still sets the zoom, but leaves the box showing its
    // previous entry.
    const int i = zoomBox_->findData(percent);
    if (i >= 0) {
        zoomBox_->setCurrentIndex(i);
    }
}

void PreviewWindow::fitWholePage() {
    fit_ = Fit::WholePage;
    zoomBox_->setCurrentIndex(0);
    const QSize area = scroll_->viewport()->size();
    // Dividing the scale by the current zoom gives pixels per unit at 100 %. Fitting a
    // 776-pixel-wide usable area to a page 776 pixels wide at 100 % gives zoom 1.0. The smaller of
    // the two ratios keeps the whole page visible.
    const double unit = view_->scale() / view_->zoom(); // pixels per unit at 100 %
    const double zx = (area.width() - 2 * kPageMargin) / (doc_.pageWidth() * unit);
    const double zy = (area.height() - 2 * kPageMargin) / (doc_.pageHeight() * unit);
    view_->setZoom(std::min(zx, zy));
}

void PreviewWindow::fitPageWidth() {
    fit_ = Fit::PageWidth;
    zoomBox_->setCurrentIndex(1);
    const QSize area = scroll_->viewport()->size();
    const double unit = view_->scale() / view_->zoom();
    // The vertical scroll bar's width is left free, because a page fitted to the width can be
    // taller than the viewport and then brings a scroll bar.
    const int bar = scroll_->verticalScrollBar()->sizeHint().width();
    view_->setZoom((area.width() - bar - 2 * kPageMargin) / (doc_.pageWidth() * unit));
}

void PreviewWindow::zoomChosen(int index) {
    if (index == 0) {
        fitWholePage();
    } else if (index == 1) {
        fitPageWidth();
    } else {
        setZoomPercent(zoomBox_->itemData(index).toInt());
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (fit_ == Fit::WholePage) {
        fitWholePage();
    } else if (fit_ == Fit::PageWidth) {
        fitPageWidth();
    }
}

QString PreviewWindow::pageLabelText() const {
    return pageLabel_->text();
}

void PreviewWindow::updateState() {
    const int n = pageCount();
    // With no pages the label reads "Lap: 0 / 0", and all four buttons are disabled because
    // current_ stays 0.
    pageLabel_->setText(QStringLiteral("Lap: %1 / %2").arg(n == 0 ? 0 : current_ + 1).arg(n));
    first_->setEnabled(current_ > 0);
    prior_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < n);
    last_->setEnabled(current_ + 1 < n);
}

} // namespace reports
