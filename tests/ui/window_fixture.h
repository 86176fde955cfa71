#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "crossings_grid.h"
#include "fake_dialogs.h"
#include "main_window.h"
#include "record_navigator.h"
#include "report_viewer.h"
#include "test_support.h"

namespace kraneol::test {

// The control of `window` named `name` (its object name), or null with a failed expectation.
template <typename Control>
Control* Find(const QObject& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << "no " << name;
    return control;
}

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
