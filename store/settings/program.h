// The program's folders as the aliases give them, and the values that follow from the
// settings: the grid layout file names and the language binding of names and captions. No
// window here: every layer reads them.
#pragma once

#include "store/engine/session.h"
#include "store/settings/settings.h"

#include <filesystem>
#include <string>

namespace store {

// ---- folders ----
struct Folders {
    std::string Utvonal;   // program directory, ending with a path separator
    std::string Adatmappa; // data folder name: the last six characters of the diploma path
    std::string Osszmappa; // summary folder name: the last six characters of the data path
};
// Cuts the folders from the first parameter ("PATH=<dir>") of the aliases diploma and data.
Folders deriveFolders(const Session& session);
// Program directory + a relative path as the program writes it ("\text\Bsnrhiba.txt",
// "./icon/hatter.jpg", "adatok\labj.txt"), with the separators of this system.
std::filesystem::path programPath(const std::string& Utvonal, const std::string& relative);

// ---- grid layout files ----
struct LayoutFiles {
    std::string RacsrFajl, RacsoFajl, DracsrFajl, DracsoFajl;
};
LayoutFiles layoutFileNames(int nyelv, int Orszagkod, bool enuFileExists);

// ---- language ----
struct LanguageValues {
    std::string Arfelirat;
    std::string Akadalyfelirat;
    std::string Kivitelfelirat;
    std::string nameField;     // the field holding part names in the chosen language
    std::string typeListField; // the data entry type list's field
};
LanguageValues languageValues(int Nyelvindex);

// ---- the values the main window owns and every window reads ----
struct ProgramValues {
    Folders folders;
    std::string Tizedesjel = ","; // decimal mark inside the spreadsheet format of forint amounts
    int Nyelvindex = 0;           // document language
    LanguageValues language;
    LayoutFiles layoutFiles;
    // the settings dialog's choices the collection reads
    CollectionChoices collectionChoices;
    // a preview of either summary is followed by the discount list
    bool Engedmenylista = false;
    // texts of the order summary report
    std::string reportFooter;
    std::string reportInstallDate;
    std::string reportVersion;
};

} // namespace store
