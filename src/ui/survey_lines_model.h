#pragma once

#include <QAbstractTableModel>

#include "dbf/dbf.h"
#include "levelling/levelling.h"
#include "levelling/survey_line_index.h"

namespace kraneol {

// The lines of the workspace: one row per line of a survey's index (SurveyLineIndex), with its
// kind, points, crossings, the rms of its mis-ties before and after, and of a levelling of that
// survey its constant, drift, their standard errors and its notes. Read-only, over the index
// and the levelling; no copy. Qt::UserRole (kSortRole) gives each cell's value for sorting: a
// number as a double (NaN last in ascending order, through SortValue), a text as the text.
class SurveyLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Name,
        Kind,
        Points,
        Crossings,
        RmsBefore,
        RmsAfter,
        Constant,
        Drift,
        ConstantSe,
        DriftSe,
        Note,
        ColumnCount
    };
    static constexpr int kSortRole = Qt::UserRole;

    explicit SurveyLinesModel(QObject* parent = nullptr);

    // `index` and `levelling` (null: none; otherwise parallel to the index's lines) must outlive
    // the model or be replaced first; null `index` empties it.
    void SetSurvey(const SurveyLineIndex* index, const Levelling* levelling, NumberFormat format);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The notes of a line's correction in the window's language, joined by "; ".
    static QString NotesText(unsigned notes);

private:
    const SurveyLineIndex* index_ = nullptr;
    const Levelling* levelling_ = nullptr;
    NumberFormat format_;
};

// What the tables sort a number by: a value that is not finite sorts after every other in
// ascending order.
double SortValue(double value);

}  // namespace kraneol
