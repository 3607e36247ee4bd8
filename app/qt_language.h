// Qt's own dialogs (print, page set-up, file, colour, the buttons of the message boxes) speak
// the program's language: Hungarian, German while German documents are made, English for
// English ones. Qt has no Romanian or Serbian translation; with those document languages its
// dialogs stay Hungarian like the rest of the program.
#pragma once

#include <string>

namespace app {

// The translation file ("qt_hu", "qt_de") for a document language; empty: Qt's own English.
std::string qtTranslationFor(int Nyelvindex);
// Installs that translation in place of the one installed before; false when its file could
// not be loaded (Qt's dialogs then speak English).
bool applyQtLanguage(int Nyelvindex);

} // namespace app
