#include "window_bench.h"

#include <QApplication>
#include <stdexcept>
#include <string>

#include "data/number_text.h"
#include "data/survey_tables.h"
#include "dialogs.h"
#include "form1.h"
#include "qt_dialogs.h"

namespace kraneol::bench {
namespace {

class InstantDialogs : public Dialogs {
public:
    InstantDialogs(std::filesystem::path open, std::filesystem::path save)
        : open_(std::move(open)), save_(std::move(save)) {}

    void ShowError(const QString&, const QString& text) override {
        if (error_.empty()) error_ = text.toStdString();
    }
    void ShowMessage(const QString&, const QString&) override { ++messages_; }
    bool ShowMessageWithCheckBox(const QString&, const QString&, const QString&) override {
        ++messages_;
        return false;
    }
    // The progress box that the desktop shows, never cancelled: what it costs belongs to the
    // window's time.
    std::unique_ptr<ProgressBox> OpenProgress(const QString& command) override {
        return desktop_.OpenProgress(command);
    }
    bool AskYesNo(const QString&, const QString&) override { return true; }
    bool Confirm(const QString&, const QString&) override { return true; }
    std::optional<std::filesystem::path> GetOpenFileName(const QStringList&) override {
        return open_;
    }
    std::optional<std::filesystem::path> GetSaveFileName(const QStringList&) override {
        return save_;
    }
    // The benchmark saves no picture.
    std::optional<std::filesystem::path> GetSavePictureName(const QStringList&) override {
        return std::nullopt;
    }

    std::size_t Messages() const { return messages_; }
    // Raises the first error box shown, if any.
    void RaiseError() const {
        if (!error_.empty()) throw std::runtime_error("error box: " + error_);
    }

private:
    std::filesystem::path open_;
    std::filesystem::path save_;
    QtDialogs desktop_;
    std::string error_;
    std::size_t messages_ = 0;
};

}  // namespace

std::vector<Measurement> RunWindowBench(const BenchInput& input, int argc, char** argv) {
    QApplication application(argc, argv);
    SetDecimalSeparator(ReadLocaleDecimalSeparator());
    EnsureDatabaseDirectory(input.database);

    CommandSuite suite;
    suite.saved = input.database / "report.txt";
    InstantDialogs dialogs(input.survey, suite.saved);
    TForm1 form(input.database, dialogs);
    form.show();
    QApplication::processEvents();
    dialogs.RaiseError();

    const auto handler = [&](void (TForm1::*click)()) {
        return [&form, &dialogs, click] {
            (form.*click)();
            QApplication::processEvents();
            dialogs.RaiseError();
        };
    };
    const auto open = handler(&TForm1::N5Click);
    const auto write = handler(&TForm1::N6Click);
    suite.import = [open, write] {
        open();
        write();
    };
    suite.differences = handler(&TForm1::Button1Click);
    suite.report = handler(&TForm1::Button2Click);
    suite.correct = handler(&TForm1::Button6Click);
    suite.save = handler(&TForm1::Button3Click);
    suite.tables = &form.Tables();
    suite.reportLines = &form.Report();
    suite.messages = [&dialogs] { return dialogs.Messages(); };

    return MeasureCommands(input, suite);
}

}  // namespace kraneol::bench
