#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/survey_tables.h"
#include "test_support.h"

namespace kraneol::test {

// The fields of a crossing that the variation correction reads; an empty optional leaves the
// field empty. With `measured` the differences are not given but formed when the record is
// added, as the crossing differences command forms them: TKGTG = TKG - TG and TGTKG = TG - TKG
// from the fields as stored, SQUARE = TGTKG² from the stored TGTKG.
struct Crossing {
    std::optional<double> timekg, tkg, timeg, tg, tkgtg, tgtkg, square;
    bool measured = false;
};

Crossing Measured(double timekg, double tkg, double timeg, double tg);

// A database directory of its own with the three tables open.
class SurveyDatabase {
public:
    SurveyDatabase();
    ~SurveyDatabase();

    SurveyTables& tables() { return *tables_; }
    const std::filesystem::path& directory() const { return directory_; }

    // Appends and posts one crossing record.
    void Add(const Crossing& crossing);
    // One record in time.DBF and one in Cross_1.dbf, as an earlier run leaves them.
    void LeaveEarlierOutput();
    // The records of time.DBF, each its 24 texts.
    std::vector<std::vector<std::string>> HourTable();
    // The records of Cross_1.dbf, each (TKG, TG).
    std::vector<std::pair<double, double>> Corrected();

private:
    TempDir temp_;
    std::filesystem::path directory_;
    std::unique_ptr<SurveyTables> tables_;
};

}  // namespace kraneol::test
