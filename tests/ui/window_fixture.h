#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fake_dialogs.h"
#include "main_window.h"
#include "test_support.h"

namespace kraneol::test {

// A main window over a database of its own in a temporary directory, its boxes answered by
// FakeDialogs.
class WindowTest : public ::testing::Test {
protected:
    // Fills Cross.dbf with `records` sample crossings and opens the main window over it.
    void OpenWindow(int records);
    // What the file holds for record `row`, read through a second opening of the tables: what
    // the grid, the navigator and the commands stored must be in the file without a flush.
    std::string Stored(int row, const char* field);

    TempDir temp_;
    std::filesystem::path directory_ = temp_ / "quelt";
    FakeDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace kraneol::test
