/*
 * Turns a survey's line index and, where there is one, its levelling into table cells on request,
 * with one row number reading the network's lines, their figures and their corrections alike.
 * SetSurvey swaps the sources inside a model reset and drops a levelling that does not match the
 * index. data() then derives from the levelling's method and model which of the fitted figures
 * exist for a line; the others go out as NaN, which SortValue gives a place in the order.
 */
#include "survey_lines_model.h"

#include <cmath>
#include <limits>

#include "data/text_language.h"
#include "survey_value_text.h"

namespace kraneol {

// NaN compares false with everything and would give the sort no consistent order, so NaN and both
// infinities become the largest double; minus infinity therefore comes last too.
double SortValue(double value) {
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

SurveyLinesModel::SurveyLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void SurveyLinesModel::SetSurvey(const SurveyLineIndex* index, const Levelling* levelling,
                                 NumberFormat format) {
    beginResetModel();
    index_ = index;
    // The corrections are read by row, so a levelling of 7 lines over an index of 8 is dropped
    // rather than read past its end.
    levelling_ =
        levelling != nullptr && index != nullptr && levelling->lines.size() == index->LineCount()
            ? levelling
            : nullptr;
    format_ = format;
    endResetModel();
}

int SurveyLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || index_ == nullptr ? 0 : static_cast<int>(index_->LineCount());
}

int SurveyLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Each table row's note is tested as a bit mask, so the texts come in the order of the table
// whatever the bits; two notes set give "a; b", and 0 gives an empty string.
QString SurveyLinesModel::NotesText(unsigned notes) {
    QStringList texts;
    for (const LineNoteRow& row : LineNotes())
        if ((notes & row.note) != 0) texts << QString::fromUtf8(Translated("Levelling", row.text));
    return texts.join(QStringLiteral("; "));
}

QVariant SurveyLinesModel::data(const QModelIndex& index, int role) const {
    if (index_ == nullptr || !index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != kSortRole && role != Qt::TextAlignmentRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const LevellingLine& line = index_->lines.network.lines[row];
    const LineFigures& figures = index_->figures[row];
    // Null without a levelling; the columns below test it, directly or through `levelled`, before
    // they read it.
    const LineCorrection* correction = levelling_ != nullptr ? &levelling_->lines[row] : nullptr;
    // Only a method that corrects each line from its crossings fits it a constant and a drift.
    const bool levelled = correction != nullptr && correction->levelled && levelling_ != nullptr &&
                          MethodRow(levelling_->method).PerLine();
    const auto column = static_cast<Column>(index.column());
    if (role == Qt::TextAlignmentRole)
        return column == Name || column == Kind || column == Note
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    const auto number = [&](double value, int decimals) -> QVariant {
        if (role == kSortRole) return SortValue(value);
        return ValueText(value, format_, decimals);
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    switch (column) {
        case Name:
            return role == kSortRole
                       ? QVariant(line.number)
                       : QVariant(ShownLineName(index_->lines.network.names, line.number));
        case Kind:
            return line.control ? tr("контрольный") : tr("рядовой");
        case Points:
            // Counts sort as numbers: 100 comes after 20, while as text it would come before.
            return role == kSortRole ? QVariant(static_cast<qulonglong>(figures.points))
                                     : QVariant(QString::number(figures.points));
        case Crossings:
            return role == kSortRole ? QVariant(static_cast<qulonglong>(figures.crossings))
                                     : QVariant(QString::number(figures.crossings));
        case RmsBefore:
            return number(figures.rmsBefore, 2);
        case RmsAfter:
            return number(figures.rmsAfter, 2);
        case Constant:
            return number(levelled ? correction->Constant() : none, 2);
        case Drift:
            // The model must have a drift as well: under another model a levelled line shows its
            // constant and no drift.
            return number(
                levelled && levelling_->model == LevellingModel::Drift ? correction->Drift() : none,
                3);
        case ConstantSe:
            return number(levelled ? correction->constantSe : none, 2);
        case DriftSe:
            return number(levelled ? correction->driftSe : none, 3);
        case Note:
            // Tests the correction and not `levelled`, so the notes of a line that was not
            // levelled still show.
            return correction != nullptr ? NotesText(correction->notes) : QString();
        case ColumnCount:
            break;
    }
    return {};
}

QVariant SurveyLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    switch (static_cast<Column>(section)) {
        case Name:
            return tr("Линия");
        case Kind:
            return tr("Вид");
        case Points:
            return tr("Точек");
        case Crossings:
            return tr("Пересечений");
        case RmsBefore:
            return tr("Ср. кв. до, нТл");
        case RmsAfter:
            return tr("Ср. кв. после, нТл");
        case Constant:
            return tr("Постоянная, нТл");
        case Drift:
            return tr("Дрейф, нТл/ч");
        case ConstantSe:
            return tr("Ошибка пост., нТл");
        case DriftSe:
            return tr("Ошибка дрейфа, нТл/ч");
        case Note:
            return tr("Примечание");
        case ColumnCount:
            break;
    }
    return {};
}

}  // namespace kraneol
