/*
 * Draws the navigator's row of buttons, decides which of them can act on the table, and carries
 * out what a click stands for. A click travels out as the Clicked signal, and ApplyNavigatorButton
 * turns the button into calls on the Table. Nothing here watches the table: UpdateButtons has to
 * be called again after its state, position or record count changes, or the buttons go on showing
 * the old state. The order of the NavigatorButton values ties it together, since they index the
 * button array and the list of object names.
 */
#include "record_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace kraneol {
namespace {

constexpr int kIconSize = 16;

// The navigator's symbols, drawn: arrows for the moves, plus and minus, a triangle for edit, a
// tick and a cross, a circular arrow for refresh.
QIcon NavigatorIcon(NavigatorButton button, const QColor& color) {
    // A new pixmap holds undefined pixels, hence the transparent fill before anything is drawn.
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Filled with the brush and without an outline, as long as the pen is still NoPen.
    const auto triangle = [&](QPointF a, QPointF b, QPointF c) {
        painter.drawPolygon(QPolygonF({a, b, c}));
    };
    // Used for the tick and the cross, which are lines rather than filled shapes; those cases set
    // it as the pen themselves.
    QPen stroke(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    switch (button) {
        case NavigatorButton::First:
            // A bar at x 3 to 5 and a triangle whose tip at x 6 points left to it; Last is the
            // same turned to the right.
            painter.drawRect(QRectF(3, 3, 2, 10));
            triangle({12, 3}, {12, 13}, {6, 8});
            break;
        case NavigatorButton::Prior:
            triangle({11, 3}, {11, 13}, {5, 8});
            break;
        case NavigatorButton::Next:
            triangle({5, 3}, {5, 13}, {11, 8});
            break;
        case NavigatorButton::Last:
            triangle({4, 3}, {4, 13}, {10, 8});
            painter.drawRect(QRectF(11, 3, 2, 10));
            break;
        case NavigatorButton::Insert:
            painter.drawRect(QRectF(7, 3, 2, 10));
            painter.drawRect(QRectF(3, 7, 10, 2));
            break;
        case NavigatorButton::Delete:
            painter.drawRect(QRectF(3, 7, 10, 2));
            break;
        case NavigatorButton::Edit:
            triangle({3, 11}, {13, 11}, {8, 5});
            break;
        case NavigatorButton::Post:
            painter.setPen(stroke);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 11.5), QPointF(13, 4)}));
            break;
        case NavigatorButton::Cancel:
            painter.setPen(stroke);
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case NavigatorButton::Refresh: {
            painter.setPen(QPen(color, 1.6));
            painter.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc
            // starts at 100 degrees and runs 280, to 380, which is 20, and so leaves a gap of 80
            // degrees at the upper right for the arrow head.
            painter.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 280 * 16);
            // The head is a filled triangle again, so the pen goes and the brush comes back.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            triangle({7.5, 0.5}, {7.5, 6.5}, {11, 3.5});
            break;
        }
    }
    // Painting ends before the icon takes the pixmap, so that it gets the finished picture.
    painter.end();
    return QIcon(pixmap);
}

// A record being appended counts as one even while RecordCount() is 0, so that Delete can drop it
// in an empty table.
bool HasRecord(const Table& table) {
    return table.RecordCount() > 0 || table.State() == TableState::Insert;
}

}  // namespace

QString RecordNavigator::Hint(NavigatorButton button) {
    switch (button) {
        case NavigatorButton::First:
            return tr("Первая запись");
        case NavigatorButton::Prior:
            return tr("Предыдущая запись");
        case NavigatorButton::Next:
            return tr("Следующая запись");
        case NavigatorButton::Last:
            return tr("Последняя запись");
        case NavigatorButton::Insert:
            return tr("Вставить запись");
        case NavigatorButton::Delete:
            return tr("Удалить запись");
        case NavigatorButton::Edit:
            return tr("Редактировать запись");
        case NavigatorButton::Post:
            return tr("Сохранить изменения");
        case NavigatorButton::Cancel:
            return tr("Выйти без сохранения");
        case NavigatorButton::Refresh:
            return tr("Обновление данных");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so that a
    // compiler can warn of a button left out.
    return {};
}

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    // Object names by the number of the button: the order must stay that of NavigatorButton, or a
    // button is found under another's name.
    static constexpr const char* kNames[kNavigatorButtons] = {
        "First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};
    // The colour is read once, here, and drawn into the pixmaps.
    const QColor color = palette().color(QPalette::Active, QPalette::ButtonText);
    for (int i = 0; i < kNavigatorButtons; ++i) {
        const auto kind = static_cast<NavigatorButton>(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kNames[i]));
        button->setIcon(NavigatorIcon(kind, color));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolTip(Hint(kind));
        button->setAutoRaise(false);
        // Reached with Tab; a click leaves the focus (and an open cell editor) where it is.
        button->setFocusPolicy(Qt::TabFocus);
        // `kind` is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, kind] { emit Clicked(kind); });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 1; i < kNavigatorButtons; ++i) {
        QWidget::setTabOrder(buttons_[static_cast<std::size_t>(i - 1)],
                             buttons_[static_cast<std::size_t>(i)]);
    }
    // Focus given to the navigator as a whole lands on the first button.
    setFocusProxy(buttons_[0]);

    // The buttons share the width evenly.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QToolButton* button : buttons_) {
        // Ignored makes the layout disregard the buttons' own size hints in both directions; the
        // space the navigator is given is what counts.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        row->addWidget(button);
    }
}

void RecordNavigator::UpdateButtons(const Table& table) {
    for (int i = 0; i < kNavigatorButtons; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setEnabled(
            NavigatorButtonEnabled(table, static_cast<NavigatorButton>(i)));
    }
}

bool NavigatorButtonEnabled(const Table& table, NavigatorButton button) {
    // A table that is not active allows no button, not even Insert or Refresh, and is asked
    // nothing further.
    if (!table.Active()) return false;
    const TableState state = table.State();
    const bool pending = state == TableState::Edit || state == TableState::Insert;
    const int position = table.RecNo();
    const int count = table.RecordCount();
    switch (button) {
        case NavigatorButton::First:
        case NavigatorButton::Prior:
            // Positions count from 0, so the first record has nothing before it.
            return position > 0;
        case NavigatorButton::Next:
        case NavigatorButton::Last:
            // With 5 records position 3 can still move on, while position 4 fails 4 < 4. The test
            // for 0 keeps out a negative position, which would otherwise pass as lying before the
            // last record.
            return position >= 0 && position < count - 1;
        case NavigatorButton::Insert:
            return true;
        case NavigatorButton::Delete:
            return HasRecord(table);
        case NavigatorButton::Edit:
            // Edit needs a stored record and no change already pending; Post and Cancel below are
            // its counterpart and need the pending change.
            return !pending && count > 0;
        case NavigatorButton::Post:
        case NavigatorButton::Cancel:
            return pending;
        case NavigatorButton::Refresh:
            return true;
    }
    return false;
}

// Does not ask NavigatorButtonEnabled again: the caller must offer only what the table allows, or
// be ready for the error the table raises.
void ApplyNavigatorButton(Table& table, NavigatorButton button) {
    switch (button) {
        case NavigatorButton::First:
            table.First();
            break;
        case NavigatorButton::Prior:
            table.Prior();
            break;
        case NavigatorButton::Next:
            table.Next();
            break;
        case NavigatorButton::Last:
            table.Last();
            break;
        case NavigatorButton::Insert:
            table.Append();
            break;
        case NavigatorButton::Delete: {
            // A record being appended was never stored: deleting it drops it. An edited record
            // goes with its unposted changes.
            const bool appending = table.State() == TableState::Insert;
            // The state was read into `appending` before this call because Cancel ends the pending
            // change. Asked afterwards, an appended record could no longer be told from a stored
            // one, and Delete would go on to remove a stored record. So an append is only
            // cancelled, an edit is cancelled and then deleted, and a browsed record is just
            // deleted.
            if (table.State() != TableState::Browse) table.Cancel();
            if (!appending) table.Delete();
            break;
        }
        case NavigatorButton::Edit:
            table.Edit();
            break;
        case NavigatorButton::Post:
            table.Post();
            break;
        case NavigatorButton::Cancel:
            table.Cancel();
            break;
        case NavigatorButton::Refresh:
            table.Refresh();
            break;
    }
}

}  // namespace kraneol
