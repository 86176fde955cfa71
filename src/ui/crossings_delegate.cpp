/*
 * Creates the editors for grid cells and carries their text to and from the model. While the user
 * types or picks, only BeginEdit reaches the model; the text itself follows when the view calls
 * setModelData. An exception from starting the edit becomes the Failed signal, and EditorCreated
 * hands each new editor to whoever tracks it.
 */
#include "crossings_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>
#include <exception>

#include "crossings_model.h"
#include "number_key_validator.h"

namespace kraneol {

CrossingsDelegate::CrossingsDelegate(CrossingsModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* CrossingsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& index) const {
    // The connections below capture the row by value, so an editor reports the row it was opened
    // for.
    const int row = index.row();
    const Field& field = model_.FieldOf(index.column());
    if (index.column() == CrossingsModel::kPlanshetColumn) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Without NoInsert, Enter would add a typed sheet to this editor's list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(CrossingsModel::PlanshetPickList());
        combo->lineEdit()->setMaxLength(field.Spec().width);
        combo->setMinimumContentsLength(field.Spec().width);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // textEdited fires for the user's typing but not for text set by setEditorData, so merely
        // opening an editor does not start an edit. activated covers a choice from the list.
        connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this, row] { BeginEdit(row); });
        connect(combo, &QComboBox::activated, combo, [this, row] { BeginEdit(row); });
        emit EditorCreated(combo);
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (field.Kind() == FieldKind::Number) {
        auto* validator = new NumberKeyValidator(model_.table().Format(), edit);
        connect(validator, &NumberKeyValidator::Refused, edit, [] { QApplication::beep(); });
        edit->setValidator(validator);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (field.Spec().width > 0) {
        // A width of 0 sets no limit, since a maximum length of 0 would refuse all typing.
        edit->setMaxLength(field.Spec().width);
    }
    connect(edit, &QLineEdit::textEdited, edit, [this, row] { BeginEdit(row); });
    emit EditorCreated(edit);
    return edit;
}

void CrossingsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The text need not be in the pick list: this sets the edit line and leaves the list
        // alone.
        combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    }
}

void CrossingsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void CrossingsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (qobject_cast<QComboBox*>(editor) != nullptr) {
        QRect rect = editor->geometry();
        // Only ever widens: a column already wider than the size hint keeps the editor at the
        // cell's width.
        rect.setWidth(std::max(rect.width(), editor->sizeHint().width()));
        editor->setGeometry(rect);
    }
}

bool CrossingsDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut && QApplication::activeModalWidget() != nullptr) {
        // Skips the base filter, which would commit and close the editor, while the editor itself
        // still receives the event.
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Runs on every change the user makes, not just the first. It is called from signal connections,
// and Qt does not support exceptions passing through those, so they are caught here.
void CrossingsDelegate::BeginEdit(int row) const {
    try {
        model_.BeginEdit(row);
    } catch (const std::exception& error) {
        emit Failed(QString::fromStdString(error.what()));
    }
}

}  // namespace kraneol
