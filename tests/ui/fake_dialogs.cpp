/*
 * Plays the user at the program's dialogs in tests: each call appends what it was given to `boxes`
 * or `progress`, then the asking ones answer from queues the test filled beforehand. Yes/no boxes
 * draw from `answers`, the three file dialogs share `files`, and the levelling box has
 * `levellings`. An answer is used up when given, so a queue must hold its answers in the order the
 * boxes will come. An empty queue fails the test through ADD_FAILURE, which lets the code run on
 * with a refusal. A progress box is an object of its own that writes into its entry of `progress`.
 */
#include "fake_dialogs.h"

#include <gtest/gtest.h>

namespace kraneol::test {

void FakeDialogs::ShowError(const QString& title, const QString& text) {
    boxes.push_back({Kind::Error, title, text, {}});
}

void FakeDialogs::ShowMessage(const QString& title, const QString& text) {
    boxes.push_back({Kind::Message, title, text, {}});
}

bool FakeDialogs::ShowMessageWithCheckBox(const QString& title, const QString& text,
                                          const QString& checkBoxText) {
    // Counted before this box is added, so the first message has index 0; boxes of plain
    // ShowMessage count too, as they share the kind.
    const std::size_t index = OfKind(Kind::Message).size();
    boxes.push_back({Kind::Message, title, text, {}, checkBoxText});
    // The box is recorded by now, so the callback can find it in `boxes`, and `tickAtMessage` is
    // read only after it returns.
    if (whileMessageShown) whileMessageShown();
    // An unset `tickAtMessage` equals no index, which leaves the box unticked.
    return tickAtMessage == index;
}

namespace {

class FakeProgressBox : public ProgressBox {
public:
    FakeProgressBox(FakeDialogs& dialogs, std::size_t index) : dialogs_(dialogs), index_(index) {}
    ~FakeProgressBox() override { Record().open = false; }
    void SetProgress(std::size_t done, std::size_t total, std::size_t stage,
                     std::size_t stages) override {
        Record().shown.emplace_back(done, total);
        Record().stages.emplace_back(stage, stages);
        // A count may jump past the mark, hence >=; once set, the flag stays set for this box.
        if (dialogs_.cancelWhenDone && done >= *dialogs_.cancelWhenDone) Record().cancelled = true;
    }
    bool CancelPressed() const override { return dialogs_.progress[index_].cancelled; }

private:
    FakeDialogs::ProgressShown& Record() { return dialogs_.progress[index_]; }
    FakeDialogs& dialogs_;
    // An index, since opening another box can reallocate `progress` and leave a pointer dangling.
    // The entry must stay in place until this box is destroyed, as the destructor writes to it.
    std::size_t index_;
};

}  // namespace

std::unique_ptr<ProgressBox> FakeDialogs::OpenProgress(const QString& command) {
    progress.push_back({command, {}, {}, false, true});
    return std::make_unique<FakeProgressBox>(*this, progress.size() - 1);
}

bool FakeDialogs::AskYesNo(const QString& title, const QString& text) {
    boxes.push_back({Kind::YesNo, title, text, {}});
    return NextAnswer();
}

bool FakeDialogs::AskQuestion(const QString& title, const QString& text, const QString& yes,
                              const QString& no) {
    boxes.push_back({Kind::Question, title, text, {}, {}, {yes, no}});
    return NextAnswer();
}

bool FakeDialogs::Confirm(const QString& title, const QString& text) {
    boxes.push_back({Kind::Confirm, title, text, {}});
    return NextAnswer();
}

std::optional<std::filesystem::path> FakeDialogs::GetOpenFileName(const QStringList& filters) {
    boxes.push_back({Kind::Open, {}, {}, filters});
    return NextFile();
}

std::optional<std::filesystem::path> FakeDialogs::GetSaveFileName(const QStringList& filters) {
    boxes.push_back({Kind::Save, {}, {}, filters});
    return NextFile();
}

std::optional<std::filesystem::path> FakeDialogs::GetSavePictureName(const QStringList& filters) {
    boxes.push_back({Kind::SavePicture, {}, {}, filters});
    return NextFile();
}

std::optional<LevellingChoice> FakeDialogs::AskLevelling() {
    boxes.push_back({Kind::Levelling, {}, {}, {}});
    if (levellings.empty()) {
        ADD_FAILURE() << "the levelling box was shown with no answer left";
        return std::nullopt;
    }
    auto choice = levellings.front();
    levellings.pop_front();
    return choice;
}

std::vector<FakeDialogs::Box> FakeDialogs::OfKind(Kind kind) const {
    std::vector<Box> shown;
    for (const Box& box : boxes) {
        if (box.kind == kind) shown.push_back(box);
    }
    return shown;
}

bool FakeDialogs::NextAnswer() {
    if (answers.empty()) {
        ADD_FAILURE() << "a question was asked that the test did not expect";
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> FakeDialogs::NextFile() {
    if (files.empty()) {
        ADD_FAILURE() << "a file dialog was opened that the test did not expect";
        return std::nullopt;
    }
    // The entry may itself be nullopt: a cancel the test planned, which fails nothing.
    auto file = files.front();
    files.pop_front();
    return file;
}

}  // namespace kraneol::test
