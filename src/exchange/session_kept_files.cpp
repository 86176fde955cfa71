#include "session_kept_files.h"

#include "find_crossing_lines.h"

namespace kraneol {

std::vector<KeptFile> SessionKeptFiles(const Session& session, const LineSurvey* survey) {
    std::vector<KeptFile> kept = DatabaseFiles(session.tables);
    if (survey != nullptr) kept.push_back({survey->file, "the survey's line data"});
    return kept;
}

}  // namespace kraneol
