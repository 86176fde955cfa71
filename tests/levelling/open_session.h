// A session on a fresh database directory for the tests of the levelling run and the session's
// results.
#pragma once

#include <filesystem>
#include <string>

#include "levelling/survey_session.h"
#include "survey_test_tables.h"
#include "test_support.h"

namespace kraneol::test {

class QuietNotifier : public Notifier {
public:
    void Message(const std::string&) override {}
};

// A session on a fresh database directory, its tables open.
class OpenSession {
public:
    OpenSession() : session(PreparedDatabase(dir_)) { session.tables.OpenAll(); }
    ~OpenSession() { session.tables.CloseAll(); }
    OpenSession(const OpenSession&) = delete;
    OpenSession& operator=(const OpenSession&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

    // "Найти пересечения..." on `file`, keeping the line data.
    void Cross(const std::filesystem::path& file) {
        QuietNotifier notifier;
        FindSessionCrossingLines(session, file, {}, notifier);
    }

private:
    TempDir dir_;

public:
    SurveySession session;
};

inline std::filesystem::path Example(const char* name) {
    return std::filesystem::path(KRANEOL_EXAMPLES_DIR) / name;
}

}  // namespace kraneol::test
