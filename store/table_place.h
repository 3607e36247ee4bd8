// Where the tables of a folder are kept. An installation may keep the tables of its data folder
// on a database server (the aliases that name the folder name the server instead); the folder
// then holds only the other files. The operations that copy, replace or delete whole tables
// (backup and restore, transfer, pristine copies, templates) reach a table of a folder through
// these functions and copy it through the engine, so they work on either kind of place and a
// copy taken from a server is still a table file.
#pragma once

#include <filesystem>
#include <string_view>

namespace store {

class Session;

// The place holding the tables of `folder`: the server location of an alias of the session
// whose folder `folder` is, otherwise `folder` itself.
std::filesystem::path tablePlace(const Session& session, const std::filesystem::path& folder);
// True when the place is a database server.
bool isServerPlace(const std::filesystem::path& place);
// True when a file name names a table (".db", without regard to case).
bool isTableName(std::string_view fileName);

// The table `fileName` of `folder`: on a server the server table, otherwise the folder's file
// (found without regard to case). A name that is no table, or a desk's own table
// (Session::keepOnDesk), is always the folder's file.
std::filesystem::path tableIn(const Session& session, const std::filesystem::path& folder,
                              std::string_view fileName);
// True when the table exists where it is kept (a server table, or a file).
bool tableExists(Session& session, const std::filesystem::path& table);

// Copies the table `from` whole to `to`, each a table file or a server table. Between two
// files the bytes are copied as they are (a companion-free copy of the file); whenever a
// server is involved the rows and the description go through the engine. The target is
// replaced only when the copy is complete. Throws EngineError (or filesystem_error) on failure.
void copyTableAnywhere(Session& session, const std::filesystem::path& from,
                       const std::filesystem::path& to);

// Copies `fromName` of the folder `fromFolder` into the folder `toFolder` as `toName` when
// `toFolder` lacks it, wherever each folder keeps its tables (the templates and delivered tables
// copied in when missing). True when copied; false when the target is there already or the
// source is missing. Throws when the copy fails.
bool copyTableIfMissing(Session& session, const std::filesystem::path& fromFolder,
                        std::string_view fromName, const std::filesystem::path& toFolder,
                        std::string_view toName);

} // namespace store
