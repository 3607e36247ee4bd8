// Carrying an order in progress to another workstation: "Másol (floppy)" copies the partial
// summary, the order summary and the collection log, as table files, from the data folder into
// the transfer folder chosen in the settings (in place of the floppy drive), "Beolvas (floppy)"
// copies them back, replacing the lists. No window here: the collection window's commands show
// the progress and the messages.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace store {
class Messages;
class TDM;
} // namespace store

namespace orders {

// ---- texts (the two differ in one word, "a" and "az") ----
inline constexpr const char* kCopyError =
    "Hiba történt a adatátvitelben!\r\rKérem ellenőrizze a floppy meghajtót\réa a floppy lemezt!";
inline constexpr const char* kTransferError =
    "Hiba történt az adatátvitelben!\r\rKérem ellenőrizze a floppy meghajtót\réa a floppy lemezt!";
inline constexpr const char* kCopyingOut = "Másolás lemezre";
inline constexpr const char* kReadingIn = "Beolvasás lemezről";

// The settings value naming the transfer folder, and the folder it names: the value itself, or,
// while it is empty, "dirurar-atvitel" in the user's home folder.
inline constexpr const char* kTransferSetting = "floppy";
std::filesystem::path transferFolder(const std::string& setting);

// The files moved, in this order: each table's file (the engine keeps a table with its indexes
// in one file) and, where they exist, its companion files.
const std::vector<std::string>& transferTables();

class Transfer {
public:
    Transfer(store::TDM& dm, store::Messages& messages);

    // After each file tried (done, of total).
    std::function<void(int done, int total)> progress;

    enum class Outcome {
        Done,          // every file was copied
        FolderMissing, // the transfer folder is not there (or cannot be made); nothing changed
        NotWritable,   // the transfer folder cannot be written; nothing changed
        CopyFailed,    // one or more files were not copied (kCopyError was shown)
        Failed,        // something else failed (kTransferError was shown)
    };
    // "Másol (floppy)" (`toFolder`) or "Beolvas (floppy)". The lists are closed, the files
    // copied (each into a temporary file renamed over the target, so a failed copy leaves the
    // target as it was), and the lists opened again. When reading in gives tables that cannot
    // be opened, the lists that were there come back. `createFolder` makes a missing folder for
    // copying out (the default folder).
    Outcome run(bool toFolder, const std::filesystem::path& folder, bool createFolder = false);

private:
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace orders
