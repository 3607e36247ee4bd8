// What the order windows share: naming their widgets, UTF-8 captions, and the status line that
// shows the hint of the control being entered. Internal to the order windows.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace orders::parts {

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Shows a control's hint (its tool tip) through `show` when the control gets the focus.
class HintOnEnter : public QObject {
public:
    HintOnEnter(QObject* parent, std::function<void(const QString&)> show)
        : QObject(parent), show_(std::move(show)) {}
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            if (auto* w = qobject_cast<QWidget*>(o)) {
                show_(w->toolTip());
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(const QString&)> show_;
};

} // namespace orders::parts
