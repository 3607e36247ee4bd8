/*
 * Maps a document language index to a Qt translation file and keeps exactly one translator
 * installed, replacing the previous one.
 */
#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace app {

// Index 1 gives German and 4 gives Qt's built-in English. Any other index, unknown ones included,
// gives Hungarian.
std::string qtTranslationFor(int Nyelvindex) {
    switch (Nyelvindex) {
    case 1:
        return "qt_de";
    case 4:
        return {};
    default:
        return "qt_hu";
    }
}

bool applyQtLanguage(int Nyelvindex) {
    static std::unique_ptr<QTranslator> installed;
    static std::string installedName;
    const std::string name = qtTranslationFor(Nyelvindex);
    // The same name is not loaded again. A failed load clears installedName, so the next call
    // retries.
    if (name == installedName && (installed || name.empty())) {
        return true;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    installedName = name;
    if (name.empty()) {
        return true;
    }
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QString::fromStdString(name),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installedName.clear();
        return false;
    }
    QCoreApplication::installTranslator(t.get());
    installed = std::move(t);
    return true;
}

} // namespace app
