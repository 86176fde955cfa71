/*
 * Serves the crossings table cell by cell, working out each answer from the map's data when a view
 * or the sorting proxy asks. One row number reads three parallel arrays: the crossings, the fit's
 * weights and the left-out flags. SetData checks the sizes of the two side arrays once, so that
 * data() can index them by row without a check of its own. Nothing signals a change made inside
 * the arrays; the views learn of it through another SetData.
 */
#include "survey_crossings_model.h"

#include <cmath>
#include <limits>

#include "survey_lines_model.h"
#include "survey_value_text.h"

namespace kraneol {

SurveyCrossingsModel::SurveyCrossingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SurveyCrossingsModel::SetData(const SurveyMapData* data, const std::vector<double>* weights,
                                   const std::vector<char>* leftOut, NumberFormat format) {
    beginResetModel();
    data_ = data;
    // An array of another length counts as none: with 5 weights for 6 crossings, row 5 would read
    // past the end.
    weights_ = data != nullptr && weights != nullptr && weights->size() == data->crossings.size()
                   ? weights
                   : nullptr;
    leftOut_ = data != nullptr && leftOut != nullptr && leftOut->size() == data->crossings.size()
                   ? leftOut
                   : nullptr;
    format_ = format;
    endResetModel();
}

int SurveyCrossingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || data_ == nullptr ? 0 : static_cast<int>(data_->crossings.size());
}

int SurveyCrossingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool SurveyCrossingsModel::Beyond(std::size_t crossing) const {
    return data_ != nullptr && std::fabs(data_->crossings[crossing].before) > data_->tolerance;
}

QVariant SurveyCrossingsModel::data(const QModelIndex& index, int role) const {
    if (data_ == nullptr || !index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != kSortRole && role != Qt::TextAlignmentRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const MapCrossing& c = data_->crossings[row];
    const auto column = static_cast<Column>(index.column());
    if (role == Qt::TextAlignmentRole)
        return column == BeyondTolerance || column == LeftOut
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Sorting gets the bare number, since as text "10" would come before "9".
    const auto number = [&](double value, int decimals) -> QVariant {
        if (role == kSortRole) return SortValue(value);
        return ValueText(value, format_, decimals);
    };
    const auto time = [&](double seconds) -> QVariant {
        if (role == kSortRole) return SortValue(seconds);
        return ClockText(seconds, 2);
    };
    // Stands for a value that does not exist; SortValue turns it into the largest double, which
    // puts such cells last in ascending order.
    const double none = std::numeric_limits<double>::quiet_NaN();
    switch (column) {
        case ControlLine:
            return role == kSortRole
                       ? QVariant(c.controlLine)
                       : QVariant(ShownLineName(data_->survey->data.names, c.controlLine));
        case SurveyLine:
            return role == kSortRole
                       ? QVariant(c.surveyLine)
                       : QVariant(ShownLineName(data_->survey->data.names, c.surveyLine));
        case X:
            return number(c.x, 2);
        case Y:
            return number(c.y, 2);
        case ControlTime:
            return time(c.controlTime);
        case SurveyTime:
            return time(c.surveyTime);
        case ControlReading:
            return number(c.controlReading, 2);
        case SurveyReading:
            return number(c.surveyReading, 2);
        case Before:
            return number(c.before, 2);
        case After:
            // Without a levelling there is no mis-tie after it, so the cell gets no value instead
            // of whatever the field holds.
            return number(data_->levelled ? c.after : none, 2);
        case Weight:
            return number(weights_ != nullptr ? (*weights_)[row] : none, 3);
        case BeyondTolerance:
            // Sorts as 0 or 1: ascending order puts the crossings within the tolerance first.
            if (role == kSortRole) return Beyond(row) ? 1 : 0;
            return Beyond(row) ? tr("за пределом") : QString();
        case LeftOut: {
            const bool out = leftOut_ != nullptr && (*leftOut_)[row] != 0;
            if (role == kSortRole) return out ? 1 : 0;
            return out ? tr("исключено") : QString();
        }
        // Named without a default, so that a compiler can warn when a new column has no case here.
        case ColumnCount:
            break;
    }
    return {};
}

QVariant SurveyCrossingsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (role != Qt::DisplayRole) return {};
    // The proxy asks with the source row, so a crossing keeps its number, counted from 1, however
    // the table is sorted.
    if (orientation == Qt::Vertical) return section + 1;
    switch (static_cast<Column>(section)) {
        case ControlLine:
            return tr("Контрольный галс");
        case SurveyLine:
            return tr("Галс");
        case X:
            return QStringLiteral("X");
        case Y:
            return QStringLiteral("Y");
        case ControlTime:
            return tr("Время на контрольном");
        case SurveyTime:
            return tr("Время на галсе");
        case ControlReading:
            return tr("Отсчёт на контрольном, нТл");
        case SurveyReading:
            return tr("Отсчёт на галсе, нТл");
        case Before:
            return tr("Невязка до, нТл");
        case After:
            return tr("Невязка после, нТл");
        case Weight:
            return tr("Вес");
        case BeyondTolerance:
            return tr("Допуск");
        case LeftOut:
            return tr("Исключено");
        case ColumnCount:
            break;
    }
    return {};
}

}  // namespace kraneol
