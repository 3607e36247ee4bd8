/*
 * Program-wide services the main window uses without any window. They choose the background
 * picture, keep the bad part code list in a text file, and copy or download files through a
 * temporary file that is renamed into place. They also check where a part code is still used, load
 * the profile data sheet into the converter table, and map the user's locale to a country code and
 * a language code. Messages go to a ShowMessage callback; when it is empty, nothing is shown.
 */
#include "app/core/shell.h"

#include "store/format/format.h"
#include "store/tdm.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace app {

namespace fs = std::filesystem;

static bool hasSize(const fs::path& p, std::uintmax_t size) {
    std::error_code ec;
    // The size is compared only for a regular file, and a file_size error also yields false.
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) == size && !ec;
}

std::optional<fs::path> chooseBackground(const std::string& Utvonal) {
    const fs::path pic = programPath(Utvonal, "./icon/hatter.jpg");
    if (hasSize(pic, kBackgroundSize)) {
        return pic;
    }
    const fs::path copy = programPath(Utvonal, "./ment/hatter.db");
    std::error_code ec;
    if (fs::exists(copy, ec)) {
        // The copy's result is not checked here; the size check below decides. A failed copy
        // leaves the old picture in place, and that picture already failed the check.
        Filemasolas(copy, pic);
        if (hasSize(pic, kBackgroundSize)) {
            return pic;
        }
    }
    return std::nullopt; // a picture of any other size is never shown
}

void BadPartList::loadOrCreate() {
    std::error_code ec;
    if (fs::exists(file_, ec)) {
        // An existing file that cannot be read leaves the list as it was.
        if (auto l = store::fmt::readCp1250Lines(file_)) {
            lines_ = *l;
        }
        return;
    }
    lines_.clear();
    fs::create_directories(file_.parent_path(), ec);
    store::fmt::writeTextFile(file_, lines_);
}

void BadPartList::add(const std::string& line) {
    lines_.push_back(line);
    store::fmt::writeTextFile(file_, lines_);
}

bool Filemasolas(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    fs::path tmp = target;
    tmp += ".copy";
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!in || !out) {
            fs::remove(tmp, ec);
            return false;
        }
        out << in.rdbuf();
        out.flush();
        // A read error on the source or a failed write drops the partial copy, so the target is
        // only replaced by a complete one.
        if (!out || in.bad()) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

static size_t writeToFile(char* data, size_t size, size_t n, void* user) {
    // libcurl treats a return value other than size*n as a write error and stops the transfer, so
    // a short fwrite ends the download.
    return std::fwrite(data, size, n, static_cast<std::FILE*>(user)) * size;
}

bool Letoltes(const std::string& url, const fs::path& file) {
    // Initialized once per process, on the first call. If that fails, every later call fails too.
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!init) {
        return false;
    }
    fs::path tmp = file;
    tmp += ".part";
    std::FILE* out = std::fopen(tmp.string().c_str(), "wb");
    if (!out) {
        return false;
    }
    CURL* c = curl_easy_init();
    CURLcode rc = CURLE_FAILED_INIT;
    if (c) {
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, out);
        // FAILONERROR makes an HTTP error status fail the transfer instead of saving the error
        // page. The timeouts are 20 seconds to connect and 300 seconds for the whole download.
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        rc = curl_easy_perform(c);
        curl_easy_cleanup(c);
    }
    const bool written = std::fclose(out) == 0;
    std::error_code ec;
    // The data goes to file.part, which is renamed only when both the transfer and the close
    // succeeded, so a failed download never replaces an earlier file.
    if (rc != CURLE_OK || !written) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

bool PartUsage::used() const {
    for (bool b : Hasznalatjelzok) {
        if (b) {
            return true;
        }
    }
    return false;
}

namespace {

bool findIn(store::Table& t, const std::string& indexName, const std::string& code) {
    if (!t.active()) {
        t.open();
    }
    // An empty index name keeps whatever index the table already has set.
    if (!indexName.empty()) {
        t.setIndexName(indexName);
    }
    return t.findKey({store::Value(code)});
}

} // namespace

PartUsage Alkatreszhasznalat(store::TDM& dm, const std::string& bsnr, bool Torlesvizsgalat,
                             const ShowMessage& show) {
    PartUsage u;
    std::string Uzenet = bsnr + " alkatrészt" + "\r" + "\r";
    // The six slots follow the order of names below. For example, a part found in modul by both
    // BSNR and TBSNR sets slots 1 and 3, and the message lists Modul1 and Modul2.
    u.Hasznalatjelzok[0] = findIn(dm.profil, "BSNR1", bsnr);
    u.Hasznalatjelzok[1] = findIn(dm.modul, "BSNR", bsnr);
    u.Hasznalatjelzok[2] = findIn(dm.tblconv, "rehau", bsnr);
    u.Hasznalatjelzok[3] = findIn(dm.modul, "TBSNR", bsnr);
    u.Hasznalatjelzok[4] = findIn(dm.tblkigyujt, "", bsnr);
    u.Hasznalatjelzok[5] = findIn(dm.Tblreszossz, "", bsnr);
    static const char* names[] = {"Profiladat", "Modul1",  "Converter",
                                  "Modul2",     "Kigyüjt", "Részossesítő"};
    for (size_t i = 0; i < u.Hasznalatjelzok.size(); ++i) {
        if (u.Hasznalatjelzok[i]) {
            Uzenet += std::string(names[i]) + "\r";
        }
    }
    // The message is built in any case but is stored and shown only when the part is used and a
    // deletion check was asked for; otherwise Uzenet stays empty.
    if (u.used() && Torlesvizsgalat) {
        u.Uzenet = Uzenet + "\r" + " tartalmazza!";
        if (show) {
            show(u.Uzenet);
        }
    }
    return u;
}

void Profilbetoltes(store::TDM& dm, const ShowMessage& show, const ProfileLoadMessages& texts) {
    try {
        store::Table& conv = dm.Tblprofil;
        store::Table& sheet = dm.tblprofildat;
        conv.first();
        sheet.first();
        bool surplusReported = false;
        while (!sheet.eof()) {
            if (conv.eof()) {
                // More data sheet rows than converter rows: the surplus is reported, not
                // written over the last converter row.
                if (!surplusReported && show) {
                    show(texts.mismatch);
                }
                surplusReported = true;
                sheet.next();
                continue;
            }
            // A row number mismatch is reported once for each such row, while the surplus above is
            // reported only once.
            if (conv.fieldByName("Sorsz").asInteger() != sheet.fieldByName("Sorsz").asInteger() &&
                show) {
                show(texts.mismatch);
            }
            // a row that already holds the sheet's part is left as it is: loading the same
            // profile again (every activation of the main window does) writes nothing
            const store::Value part = sheet.fieldByName("Bsnr").value();
            if (!(conv.fieldByName("ACTUAL").value() == part)) {
                conv.edit();
                conv.fieldByName("ACTUAL").setValue(part);
            }
            conv.next(); // posts the edit
            sheet.next();
        }
        // Both tables are rewound so that later readers start at the first row.
        conv.first();
        sheet.first();
    } catch (const std::exception&) {
        if (show) {
            show(texts.failure);
        }
    }
}

static std::string localeName() {
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. An unset or empty variable is skipped.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* s = std::getenv(v); s && *s) {
            return s;
        }
    }
    return "hu_HU";
}

int localeCountryCode() {
    const std::string l = localeName();
    struct M {
        const char* prefix;
        int code;
    };
    static const M m[] = {{"hu", 36}, {"de_AT", 43}, {"de_CH", 41}, {"de", 49}, {"en_GB", 44},
                          {"en", 1},  {"ro", 40},    {"sr", 381},   {"C", 36},  {"POSIX", 36}};
    // The first matching prefix wins, so the more specific entries come first. "de_AT.UTF-8" gives
    // 43 before "de" can match, and an unlisted locale gives 36.
    for (const auto& x : m) {
        if (l.rfind(x.prefix, 0) == 0) {
            return x.code;
        }
    }
    return 36;
}

std::string localeLanguageCode() {
    const std::string l = localeName();
    struct M {
        const char* prefix;
        const char* code;
    };
    static const M m[] = {{"hu", "HUN"}, {"de", "DEU"}, {"en_GB", "ENG"}, {"en", "ENU"},
                          {"ro", "ROM"}, {"sr", "SRL"}};
    // en_GB gives ENG and any other en locale gives ENU. C, POSIX and unlisted locales fall back
    // to HUN.
    for (const auto& x : m) {
        if (l.rfind(x.prefix, 0) == 0) {
            return x.code;
        }
    }
    return "HUN";
}

} // namespace app
