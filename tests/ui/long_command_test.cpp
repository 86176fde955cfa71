#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <chrono>

#include "checks/crossing_differences.h"
#include "crossings_grid.h"
#include "crossings_model.h"
#include "dbf/dbf.h"
#include "dialog_notifier.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

using namespace std::chrono_literals;

// Long commands in the window: the box of a flagged crossing over its row, the check box that
// silences the rest of the command's boxes, the tint of flagged rows, and the progress box with
// its "Отмена".
class LongCommandTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(kRecords);
        // Every record's TKG and TG differ by far more than 3 × 18 on the odd rows only.
        Table& table = window_->CurrentSession().tables.crossings;
        window_->RunCommand([&] {
            for (table.First(); !table.Eof(); table.Next()) {
                table.Edit();
                const int row = table.RecNo();
                window_->CurrentSession().tables.crossing.tg.SetNumber(row % 2 == 1 ? 1000.0
                                                                                    : 100.0);
                table.Post();
            }
        });
        // The progress box opens at the first record and is looked at on every one.
        window_->SetProgressTiming({0ms, 0ms});
        ASSERT_TRUE(dialogs_.boxes.empty());
    }

    Table& crossings() { return window_->CurrentSession().tables.crossings; }
    int ColumnOf(const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (std::string(columns[i].field) == field) return static_cast<int>(i);
        return -1;
    }

    static constexpr int kRecords = 8;
};

TEST_F(LongCommandTest, FlagBoxStandsOverItsRecordInTheGrid) {
    std::vector<int> rowsBehindTheBox;
    dialogs_.whileMessageShown = [&] {
        // What the user sees: the current row of the grid, and that row's difference.
        const QModelIndex current = Find<CrossingsGrid>(*window_, "crossingsGrid")->currentIndex();
        rowsBehindTheBox.push_back(current.row());
        EXPECT_TRUE(Find<CrossingsGrid>(*window_, "crossingsGrid")->Model().Flagged(current.row()));
        EXPECT_EQ(
            Find<CrossingsGrid>(*window_, "crossingsGrid")
                ->Model()
                .index(current.row(), ColumnOf("TGTKG"))
                .data()
                .toString()
                .toDouble(),
            crossings().FieldByName("TG").AsNumber() - crossings().FieldByName("TKG").AsNumber());
    };
    window_->ComputeDifferences();
    EXPECT_EQ(rowsBehindTheBox, (std::vector<int>{1, 3, 5, 7}));
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& box : messages) {
        EXPECT_EQ(box.text, QString::fromUtf8(kBeyondToleranceMessage));
        EXPECT_EQ(box.checkBox, QString("Больше не показывать до конца команды"));
    }
}

TEST_F(LongCommandTest, TickedCheckBoxSilencesTheCommandButEveryCrossingIsFlagged) {
    dialogs_.tickAtMessage = 1;  // on the second box
    window_->ComputeDifferences();
    EXPECT_EQ(dialogs_.OfKind(FakeDialogs::Kind::Message).size(), 2u);
    for (int row = 0; row < kRecords; ++row) {
        EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->Model().Flagged(row),
                  row % 2 == 1)
            << row;
    }
    // The next run asks again.
    dialogs_.tickAtMessage.reset();
    window_->ComputeDifferences();
    EXPECT_EQ(dialogs_.OfKind(FakeDialogs::Kind::Message).size(), 6u);
}

TEST_F(LongCommandTest, FlaggedRowsAreTintedAndTellTheFlagAsTheirToolTip) {
    dialogs_.tickAtMessage = 0;
    window_->ComputeDifferences();
    const CrossingsModel& model = Find<CrossingsGrid>(*window_, "crossingsGrid")->Model();
    for (int row = 0; row < kRecords; ++row) {
        for (const char* field : {"PLANSHET", "TKG", "ROOT"}) {
            const QModelIndex cell = model.index(row, ColumnOf(field));
            SCOPED_TRACE(std::to_string(row) + field);
            if (row % 2 == 1) {
                EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid());
                EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), QString("за пределом допуска"));
            } else {
                EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
                EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid());
            }
        }
    }
    // No column for the flag.
    EXPECT_EQ(ColumnOf("DIFFERENT"), -1);
}

TEST_F(LongCommandTest, ProgressBoxCountsTheRecordsOfTheCommand) {
    dialogs_.tickAtMessage = 0;
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.progress.size(), 1u);
    const auto& box = dialogs_.progress[0];
    EXPECT_EQ(box.command, QString("РазностьМПЗ"));
    EXPECT_FALSE(box.open);
    ASSERT_EQ(box.shown.size(), std::size_t{kRecords});
    for (std::size_t i = 0; i < box.shown.size(); ++i)
        EXPECT_EQ(box.shown[i], (std::pair<std::size_t, std::size_t>{i, kRecords}));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(LongCommandTest, ShortCommandOpensNoProgressBox) {
    window_->SetProgressTiming({});  // the desktop's: half a second before the box
    window_->ReportByControlLine();
    EXPECT_TRUE(dialogs_.progress.empty());
}

TEST_F(LongCommandTest, CancelStopsTheCommandAtTheNextRecordAsAFailureWould) {
    dialogs_.tickAtMessage = 0;
    dialogs_.cancelWhenDone = 3;  // pressed while the box shows the fourth record
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.progress.size(), 1u);
    EXPECT_TRUE(dialogs_.progress[0].cancelled);
    EXPECT_EQ(dialogs_.progress[0].shown.back().first, 3u);
    // No error box for a stop the user asked for.
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(crossings().State(), TableState::Browse);
    // The three records before the stop have their differences, the rest none; the file says
    // the same to a second reader.
    for (int row = 0; row < kRecords; ++row)
        EXPECT_EQ(Stored(row, "TKGTG").empty(), row >= 3) << row;
}

// "Отмена" in a command that writes a report: the report area holds again what it held before
// the command, so that no part of a report passes for the whole and "Save..." writes what the
// user had. The tables stay as after a failure.
TEST_F(LongCommandTest, CancelPutsTheReportAreaBackAsItWasBeforeTheCommand) {
    struct Command {
        const char* caption;
        void (MainWindow::*run)();
    };
    const Command commands[] = {{"Отчет", &MainWindow::ReportByControlLine},
                                {"Расчет", &MainWindow::ComputeCorrection}};
    auto* editor = window_->findChild<QPlainTextEdit*>(QStringLiteral("reportEditor"));
    ASSERT_NE(editor, nullptr);
    const QString typed = QStringLiteral("набрано пользователем\nвторая строка");
    for (const Command& command : commands) {
        SCOPED_TRACE(command.caption);
        editor->setPlainText(typed);
        editor->document()->setModified(true);  // as typing leaves it
        dialogs_.progress.clear();
        dialogs_.cancelWhenDone = 2;
        (window_.get()->*command.run)();
        ASSERT_EQ(dialogs_.progress.size(), 1u);
        EXPECT_EQ(dialogs_.progress[0].command, QString::fromUtf8(command.caption));
        EXPECT_TRUE(dialogs_.progress[0].cancelled);
        EXPECT_TRUE(dialogs_.Errors().empty());
        EXPECT_EQ(editor->toPlainText(), typed);
        EXPECT_EQ(crossings().State(), TableState::Browse);

        dialogs_.cancelWhenDone.reset();
        dialogs_.files.push_back(temp_ / "saved.txt");
        window_->SaveReportAs();
        EXPECT_EQ(ReadFileBytes(temp_ / "saved.txt"), "набрано пользователем\r\nвторая строка");
    }
}

TEST_F(LongCommandTest, NoOtherCommandStartsWhileOneRuns) {
    int reportsStarted = 0;
    dialogs_.tickAtMessage = 0;
    dialogs_.whileMessageShown = [&] {
        EXPECT_TRUE(window_->CommandRunning());
        window_->RunCommand([&] { ++reportsStarted; });
        window_->ReportByControlLine();
    };
    window_->ComputeDifferences();
    EXPECT_EQ(reportsStarted, 0);
    EXPECT_TRUE(window_->CurrentSession().report.Count() == 0);
    EXPECT_FALSE(window_->CommandRunning());
}

}  // namespace
}  // namespace kraneol::test
