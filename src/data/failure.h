#pragma once

#include <string>
#include <string_view>

// How the front ends show a failure: the texts of the error box and of the stderr line.
// (The error itself, kraneol::Error, is the dBASE engine's: "dbf/dbf.h".)
namespace kraneol {

// The message of a failure followed by that of a failure of the clean-up after it; the clean-up's
// is left out when the message tells it already, or when both say that the disk is full.
std::string WithCleanUpFailure(std::string_view message, std::string_view cleanUp);

// The text of the error box for a message: "." is added when the message's last byte has a
// greater code than "." (so "… value" gets a full stop, "…." and "… " stay as they are).
std::string ErrorBoxText(std::string_view message);

}  // namespace kraneol
