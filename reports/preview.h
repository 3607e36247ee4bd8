// The preview window of a report: one page at a time with page navigation, zoom, printer
// set-up and print.
#pragma once

#include "reports/engine/layout.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace reports {

// One page painted at a zoom factor (1.0: the paper's true size on the screen).
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(const engine::Document* doc, int index);
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // device pixels per report unit at the current zoom
    double scale() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const engine::Document* doc_ = nullptr;
    int index_ = 0;
    double zoom_ = 1.0;
};

// Where a preview window opens: the size wanted (the one the user left it at, or the design
// size), made to fit the available screen area with a margin, and centred in that area.
QRect previewGeometry(const QRect& available, QSize wanted);

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(engine::Document doc, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // The size the user leaves a preview at is kept for the next one. These hooks keep it
    // across runs (the program's settings); unset, it is kept for this run only.
    static std::function<QSize()> loadSize;
    static std::function<void(QSize)> saveSize;

    // what the print and printer set-up buttons do; hidden while unset
    void setPrintAction(std::function<void()> action);
    void setPrinterSetupAction(std::function<void()> action);

    int pageCount() const { return static_cast<int>(doc_.pages.size()); }
    int currentPage() const { return current_; } // 0-based
    void showPage(int index);                    // clamped to the pages
    // Zoom entries: "Teljes oldal" (whole page), "Oldalszélesség" (page width), then percents.
    void setZoomPercent(int percent);
    void fitWholePage();
    void fitPageWidth();
    double zoom() const;
    QString pageLabelText() const;
    PageView* pageView() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void zoomChosen(int index);
    void updateState();

    engine::Document doc_;
    int current_ = 0;
    enum class Fit { None, WholePage, PageWidth } fit_ = Fit::WholePage;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* prior_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* setup_ = nullptr;
    std::function<void()> printAction_;
    std::function<void()> setupAction_;
};

} // namespace reports
