/*
 * Shows a frameless splash window with a picture, the version text and a thin progress bar. The
 * bar's maximum is the number of start-up steps, and each step() call adds one. The picture is
 * optional: when loading fails the label stays empty and hasPicture() stays false.
 */
#include "app/Tfrmnyito.h"

#include "app/jpeg.h"
#include "dirurar_version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace app {

Tfrmnyito::Tfrmnyito(const std::filesystem::path& picture, int steps, std::string* error)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(461, 291);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 460, 290);
    Image1->setScaledContents(true);
    const QImage img = loadJpeg(picture, error);
    if (!img.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(img));
        hasPicture_ = true;
    }
    Label1 = new QLabel("Verzió " DIRURAR_VERSION, this);
    Label1->setStyleSheet("color: white; font-weight: bold; background: transparent;");
    Label1->move(336, 256);
    pb_ = new QProgressBar(this);
    pb_->setGeometry(280, 242, 160, 7);
    pb_->setTextVisible(false);
    pb_->setMinimum(0);
    pb_->setMaximum(steps);
    pb_->setValue(0);
    // The window is centred on the primary screen when there is one; without one it stays where Qt
    // puts it.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        move(s->geometry().center() - rect().center());
    }
}

void Tfrmnyito::step() {
    pb_->setValue(pb_->value() + 1);
}

} // namespace app
