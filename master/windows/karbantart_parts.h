// What the maintenance dialog's files and its tools share: naming, captions and the key rule of
// the set, module and group fields. Internal to the master data windows.
#pragma once

#include "master/maintenance.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/key_filter.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace master::karb {

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}
inline QString u8(const std::string& text) {
    return QString::fromStdString(text);
}

inline QPushButton* button(QWidget* parent, const char* name, const char* caption,
                           const char* hint = nullptr) {
    auto* b = named(new QPushButton(u8(caption), parent), name);
    b->setAutoDefault(false);
    if (hint) {
        b->setToolTip(u8(hint));
    }
    return b;
}

// A label naming a field (its buddy: screen readers read it, Alt and the letter reach it).
inline QLabel* labelFor(QWidget* parent, const char* name, const char* caption, QWidget* field) {
    auto* l = named(new QLabel(u8(caption), parent), name);
    l->setBuddy(field);
    return l;
}

// The key rule of the set, module and group fields: Enter moves on as Tab does and runs
// `onEnter`; any other character but backspace, blank, "-", the digits and the capitals is
// dropped with a beep.
class KeyRule : public QObject {
public:
    KeyRule(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter)) {}

    void install(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* ke = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (w) {
                ui::focusNext(w);
            }
            if (onEnter_) {
                onEnter_();
            }
            return true;
        }
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            return false;
        }
        const QString text = ke->text();
        if (text.isEmpty() || !text.at(0).isPrint()) {
            return false; // moving and editing keys
        }
        if (!master::keyAccepted(text.at(0).unicode())) {
            QApplication::beep();
            return true;
        }
        return false;
    }

private:
    std::function<void()> onEnter_;
};

// A tab's bold heading, a third larger than the dialog's font.
inline QLabel* heading(QWidget* parent, const char* name, const char* text) {
    auto* l = named(new QLabel(u8(text), parent), name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

inline ui::GridColumn column(const char* field, const char* title, int width,
                             bool readOnly = false) {
    ui::GridColumn c(field, title, width);
    c.readOnly = readOnly;
    return c;
}

// A navigator button as the button list of `navigator` takes it.
inline int nav(ui::NavButton b) {
    return static_cast<int>(b);
}

} // namespace master::karb
