/*
 * Derives the program's folders from the session's aliases and turns the document language and
 * country into field names, captions and grid layout file names. Apart from deriveFolders, which
 * reads the session, each function depends only on its arguments.
 */
#include "store/settings/program.h"

#include "store/engine/errors.h"

namespace store {

namespace fs = std::filesystem;

Folders deriveFolders(const Session& session) {
    Folders f;
    const std::string p = session.aliasParams("diploma").front();
    if (p.size() < 11) {
        throw EngineError(errc::NoSuchAlias, "Az adatkönyvtár útvonala túl rövid: " + p);
    }
    f.Adatmappa = p.substr(p.size() - 6);
    // Skips the 5 characters of "PATH=" and drops the 6 of the data folder name, hence the minimum
    // length 11: "PATH=/opt/d/adat01" gives Utvonal "/opt/d/" and Adatmappa "adat01".
    f.Utvonal = p.substr(5, p.size() - 11);
    const std::string d = session.aliasParams("data").front();
    // A data path shorter than six characters is used whole.
    f.Osszmappa = d.size() >= 6 ? d.substr(d.size() - 6) : d;
    return f;
}

fs::path programPath(const std::string& Utvonal, const std::string& relative) {
    std::string r = relative;
    for (char& c : r) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Plain concatenation relies on Utvonal ending with a separator. lexically_normal then folds
    // doubled separators and ".": "/opt/d/" + "\text\a.txt" becomes "/opt/d/text/a.txt".
    return fs::path(Utvonal + r).lexically_normal();
}

LayoutFiles layoutFileNames(int nyelv, int Orszagkod, bool enuFileExists) {
    int n = nyelv;
    // Language 2 with country code 1 uses the language-1 files when the caller reports they exist.
    // Only language 1 gets the "1" suffix, so language 0 gives "racsr.txt" and language 1
    // "racsr1.txt".
    if (n == 2 && Orszagkod == 1 && enuFileExists) {
        n = 1;
    }
    const std::string s = n == 1 ? "1" : "";
    return {"racsr" + s + ".txt", "racso" + s + ".txt", "dracsr" + s + ".txt",
            "dracso" + s + ".txt"};
}

LanguageValues languageValues(int Nyelvindex) {
    LanguageValues v;
    // Indices below 4, negatives included, get the Hungarian price caption.
    v.Arfelirat = Nyelvindex < 4 ? "Ár:" : "Price:";
    switch (Nyelvindex) {
    case 1:
    case 3:
        v.nameField = "nemet";
        v.typeListField = "Nemet";
        v.Akadalyfelirat = "Barrierefreiheit";
        v.Kivitelfelirat = "Ausführung";
        break;
    case 2:
        v.nameField = "roman"; // the settings' apply step binds the Romanian names
        v.typeListField = "Roman";
        v.Akadalyfelirat = "Accesibilitate";
        v.Kivitelfelirat = "Ausführung";
        break;
    case 4:
        v.nameField = "nemet";
        v.typeListField = "Angol";
        v.Akadalyfelirat = "Barrier-free";
        v.Kivitelfelirat = "Variant";
        break;
    // Index 0 and any index outside 1..4 fall here.
    default:
        v.nameField = "megnevezes";
        v.typeListField = "megnevezes";
        v.Akadalyfelirat = "Süllyesztett";
        v.Kivitelfelirat = "Kivitel";
        break;
    }
    return v;
}

LanguageBinding languageBinding(int Nyelvindex) {
    switch (Nyelvindex) {
    case 1:
        return {"nemet", "Nemet", "nemet", "nemet", "nemet", "nemet", "nemet"};
    case 2:
        return {"roman", "Roman", "nemet", "nemet", "nemet", "nemet", "nemet"};
    case 3:
        return {"szerb", "szerb", "nemet", "nemet", "nemet", "nemet", "nemet"};
    case 4:
        return {"nemet", "Angol", "nemet", "nemet", "nemet", "nemet", "nemet"};
    default:
        // Field order is nameField, typeListField, profileLookupMegn, profileLookupNeve,
        // stockName, orderLineName, profileSheetEdit; every listed language other than the default
        // takes the last five from "nemet".
        return {"megnevezes", "megnevezes", "bezeichn", "megnevezes",
                "bezeichn",   "bezeichn",   "bezeichn"};
    }
}

} // namespace store
