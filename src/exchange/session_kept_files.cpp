#include "session_kept_files.h"

#include "find_crossing_lines.h"

namespace kraneol {

std::vector<KeptFile> SessionKeptFiles(const Session& session) {
    std::vector<KeptFile> kept = DatabaseFiles(session.tables);
    if (session.lineSurvey) kept.push_back({session.lineSurvey->file, "the survey's line data"});
    return kept;
}

}  // namespace kraneol
