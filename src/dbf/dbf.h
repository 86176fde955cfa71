#pragma once

// Kraneol's dBASE table engine, the one header its users include: tables with a current record
// and field objects bound by name (Table, Field), the error every failure raises (Error), the
// text forms of numbers and the checked arithmetic the fields use, code pages, file names as
// UTF-8 text, and replacing a whole file so that it is never half written (FileReplacement).
// Standard C++ and the C library only.
#include "code_page.h"
#include "error.h"
#include "file_replacement.h"
#include "float_checks.h"
#include "number_text.h"
#include "path_text.h"
#include "table.h"
