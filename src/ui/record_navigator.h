#pragma once

#include <QWidget>
#include <array>

#include "dbf/dbf.h"

class QToolButton;

namespace kraneol {

enum class NavigatorButton {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh
};
inline constexpr int kNavigatorButtons = 10;

// The record navigator: ten buttons in a row over the crossings table. It only shows the
// buttons and reports clicks; the window applies them (ApplyNavigatorButton) so that a failure
// reaches the error box and the grid follows.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    QToolButton* Button(NavigatorButton button) const {
        return buttons_[static_cast<std::size_t>(button)];
    }
    // Enables each button as the table's state allows.
    void UpdateButtons(const Table& table);

    // The hint of each button.
    static QString Hint(NavigatorButton button);

signals:
    void Clicked(NavigatorButton button);

private:
    std::array<QToolButton*, kNavigatorButtons> buttons_{};
};

// Whether `button` can act on the table as it stands.
bool NavigatorButtonEnabled(const Table& table, NavigatorButton button);

// The table operation of a navigator button (Insert appends: a dBASE table adds at its end;
// Delete of a record being appended drops it). Raises kraneol::Error. The question before
// Delete is the caller's.
void ApplyNavigatorButton(Table& table, NavigatorButton button);

}  // namespace kraneol
