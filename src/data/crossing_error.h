#pragma once

#include <string>
#include <utility>

#include "dbf/dbf.h"

namespace kraneol {

// A failure at one crossing of Cross.dbf, with the message of its cause and the crossing: its
// position in the table (from 1) and its control and survey line as the grid shows them.
class CrossingError : public Error {
public:
    CrossingError(const std::string& message, int position, std::string controlLine,
                  std::string surveyLine)
        : Error(message),
          position_(position),
          controlLine_(std::move(controlLine)),
          surveyLine_(std::move(surveyLine)) {}
    int Position() const { return position_; }
    const std::string& ControlLine() const { return controlLine_; }
    const std::string& SurveyLine() const { return surveyLine_; }

private:
    int position_;
    std::string controlLine_;
    std::string surveyLine_;
};

}  // namespace kraneol
