#pragma once

#include <string>

#include "data/notifier.h"
#include "data/progress.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"

namespace kraneol {

inline constexpr const char* kBeyondToleranceMessage =
    "Разница на пересечении превышает допустимую точность";
inline constexpr const char* kBeyondToleranceMark = "за пределом допуска";

// A failure at one crossing of "РазностьМПЗ", with the message of its cause and the crossing:
// its position in the table (from 1) and its control and survey line as the grid shows them.
class CrossingError : public Error {
public:
    CrossingError(const std::string& message, int position, std::string controlLine,
                  std::string surveyLine)
        : Error(message),
          position_(position),
          controlLine_(std::move(controlLine)),
          surveyLine_(std::move(surveyLine)) {}
    int position() const { return position_; }
    const std::string& controlLine() const { return controlLine_; }
    const std::string& surveyLine() const { return surveyLine_; }

private:
    int position_;
    std::string controlLine_;
    std::string surveyLine_;
};

// "РазностьМПЗ": stores TKGTG, TGTKG, SQUARE and ROOT in every crossing of crossings and flags each
// crossing whose |TKGTG| exceeds 3 × ParseNumber(regionVariation), telling `notifier` once per
// flagged crossing (CrossingMessage, naming it), and `progress` before each record. Raises kraneol::Error; the records posted
// before a failure keep their values. A failure at a crossing (a value that does not fit its
// field, a table write) is raised as CrossingError with that crossing left current; a region
// variation that is not a number fails with ParseNumber's own message.
void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress = Progress::None());

}  // namespace kraneol
