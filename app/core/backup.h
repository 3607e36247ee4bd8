// The user's own data (customers, saved orders, stock) copied between the data folder and the
// backup folder "rendel", the summary tables rebuilt from their pristine copies in "ment", and
// the user's grid layouts thrown away. No window here: the main window's commands ask through
// the message service and close the program where a command ends it.
#pragma once

#include "store/settings/program.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace store {
class Messages;
class TDM;
} // namespace store

namespace app {

// ---- the questions, Hungarian below English (Nyelvindex 4) ----
std::string backupQuestion(int Nyelvindex);
std::string restoreQuestion(int Nyelvindex);
std::string repairQuestion(int Nyelvindex);

// ---- folders ----
// The data folder (program folder + Adatmappa), the backup folder "rendel" and, inside it,
// "elozo", where a restore keeps the files it replaced.
std::filesystem::path dataFolder(const store::Folders& f);
std::filesystem::path backupFolder(const store::Folders& f);
std::filesystem::path keptAsideFolder(const store::Folders& f);

// The backup set: the names in filenev.db (surrounding blanks trimmed, empty rows left out), in
// the table's order. Throws when the table cannot be read.
std::vector<std::string> backupSetNames(store::TDM& dm);

// ---- copying a set of files as a whole ----
struct CopyFailure {
    std::string file;   // the file that could not be copied, read or replaced
    std::string reason; // the system's words
};

struct SetCopy {
    std::vector<std::string> copied;  // the names copied, as listed
    std::vector<std::string> skipped; // listed, but not in the source folder: left alone
};

// Copies the files `names` (plain file names, found without regard to case) from `from` into
// `to` as one set: every file is first copied beside its target under a temporary name, and
// only when all copies are whole are the targets replaced, one rename each; a failure on the
// way puts back what was replaced. So `to` ends either with the whole new set or exactly as it
// was. The targets replaced are deleted, or, with `keepAside`, moved into that folder (whose
// earlier files of these names go). A name missing from `from` is skipped and its target left
// as it is (the set may list companion files a table does not have here). Creates `to`.
std::optional<CopyFailure> copyFileSet(const std::filesystem::path& from,
                                       const std::filesystem::path& to,
                                       const std::vector<std::string>& names,
                                       const std::optional<std::filesystem::path>& keepAside = {},
                                       SetCopy* result = nullptr);

// ---- backup and restore ----
enum class CopyDirection { ToBackup, FromBackup };

// `Mentesmasolas`: the backup set copied as a whole towards the backup folder or back from it
// (or from `source`, such as the folder of the files an earlier restore replaced). A backup
// reads the table files once the pending writes are committed, the handles staying open. A
// restore closes the customer, order header, order line and stock handles (and the order
// summary's stock view, which looks into the stock), refuses tables still held by this or
// another program, keeps the replaced files in keptAsideFolder(), and opens the handles again
// on the rows they were on; when the restored files are no tables it puts the replaced ones
// back. Failures are told through `messages` (Hungarian or English by Nyelvindex); true when
// the set was copied.
bool Mentesmasolas(store::TDM& dm, store::Messages& messages, const store::ProgramValues& values,
                   CopyDirection direction, const std::filesystem::path& source = {});

// "Biztonsági mentés" and "Készlet/Rendelés": the question, then the copy. True when copied.
bool Ment1Click(store::TDM& dm, store::Messages& messages, const store::ProgramValues& values);
bool KszletRendels1Click(store::TDM& dm, store::Messages& messages,
                         const store::ProgramValues& values);

// ---- summary table repair ----
// `Osszesitojavitas`: the partial summary, the order summary and the collection log are
// replaced by their pristine copies from "ment" (made from the table layout when a copy is
// missing), emptied, the summaries keyed by "bsnrindex" on BSNR, and opened. The order
// summary's stock view is closed around it when open.
void Osszesitojavitas(store::TDM& dm, store::Messages& messages, const store::Folders& folders);
// "Összesítő táblák": the question, then the repair. True when repaired.
bool Filejavts1Click(store::TDM& dm, store::Messages& messages, const store::ProgramValues& values);

// ---- grid layouts ----
// "Tábla alapbeállítás": the user's and the default layout files of both collection grids are
// deleted; the next start saves the built-in columns again.
void removeLayoutFiles(const store::LayoutFiles& files);

} // namespace app
