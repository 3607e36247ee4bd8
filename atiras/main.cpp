// atiras: the field value replacement tool shipped with the ordering program. It takes no
// arguments; it works in the installation the ordering program finds: the folder DIRURAR_HOME
// names, the current folder, the program's folder or the one made at the first start.
#include "app/core/installation.h"
#include "atiras/TFrmatir.h"
#include "atiras/startup.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("atiras"));
    QApplication::setDesktopFileName(QStringLiteral("hu.dirurar.Atiras"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("hu.dirurar.Atiras")));
    ui::QtMessages messages;
    const auto found = app::locateInstallation(
        app::processSearch(argc > 0 ? argv[0] : "", store::Registry::defaultFile()));
    // without an installation the window opens on the current folder and says what is missing
    atiras::TFrmatir window(store::Session::global(), messages,
                            found ? found->folder : atiras::installationFolder());
    messages.setParent(&window);
    window.show();
    return QApplication::exec();
}
