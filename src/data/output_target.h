#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "survey_tables.h"

namespace kraneol {

// A file that no output the user names may replace, and what it is ("the survey's line data"),
// for the message.
struct KeptFile {
    std::filesystem::path path;
    std::string what;
};

// The files of the database directory: Cross.dbf, Cross.bak, time.DBF, Cross_1.dbf and the names
// of the lines beside them.
std::vector<KeptFile> DatabaseFiles(const SurveyTables& tables);

// The one rule for every file a command writes under a name the user gives (a saved report, a
// picture, the levelled line data, the corrections table): `target` may not be any of `kept`, by
// name or through a symbolic or a hard link (the same device and inode), nor lead to where one
// of them would be. Raises "Cannot create file <target's full name>: it is <kept file's full
// name>, <what it is>" before anything is written.
void CheckOutputTarget(const std::filesystem::path& target, const std::vector<KeptFile>& kept);

}  // namespace kraneol
