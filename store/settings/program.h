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

// Where the part names of a document language come from, as the settings' apply step binds
// them after every activation of the main window.
struct LanguageBinding {
    std::string nameField;         // the summaries' name column, the report's name field
    std::string typeListField;     // data entry's type list
    std::string profileLookupMegn; // Profil.db lookup "megn"
    std::string profileLookupNeve; // Profil.db lookup "neve"
    std::string stockName;         // stock "megnevezes"
    std::string orderLineName;     // saved order line "nev"
    std::string profileSheetEdit;  // the profile sheet's edit field
};
LanguageBinding languageBinding(int Nyelvindex);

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
    // applied by the settings dialog for the exports: the list separator (";" or ","), the
    // forint formats of the grids and reports and of a spreadsheet, the export program (0
    // the spreadsheet application, 1 "Open Office") and the carton-code export
    std::string Listaelvalaszto = ";";
    std::string Arformatum = "### ###";
    std::string Excelformatum = "### ###";
    int exportProgram = 0;
    bool exportCartonCode = true;
    // texts of the order summary report
    std::string reportFooter;
    std::string reportInstallDate;
    std::string reportVersion;
};

} // namespace store
