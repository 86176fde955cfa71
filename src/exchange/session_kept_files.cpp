/*
 * Starts from the database's files and, when a survey is given, adds those its line data is read
 * from; a null survey adds none.
 */
#include "session_kept_files.h"

#include "find_crossing_lines.h"
#include "line_data_writer.h"

namespace kraneol {

std::vector<KeptFile> SessionKeptFiles(const Session& session, const LineSurvey* survey) {
    std::vector<KeptFile> kept = DatabaseFiles(session.tables);
    if (survey != nullptr)
        for (const std::filesystem::path& file : LineDataFilesRead(survey->file))
            kept.push_back({file, "the survey's line data"});
    return kept;
}

}  // namespace kraneol
