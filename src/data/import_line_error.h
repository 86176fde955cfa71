#pragma once

#include <cstddef>
#include <string>

#include "dbf/dbf.h"

namespace kraneol {

// A line of the report area that could not be converted; Line() is its 0-based index, so that
// the window can put the cursor on it.
class ImportLineError : public Error {
public:
    ImportLineError(const std::string& message, std::size_t line) : Error(message), line_(line) {}
    std::size_t Line() const { return line_; }

private:
    std::size_t line_;
};

}  // namespace kraneol
