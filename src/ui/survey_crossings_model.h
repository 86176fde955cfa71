#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "dbf/dbf.h"
#include "plot/survey_map_data.h"

namespace kraneol {

// The crossings of the workspace: one row per crossing of the map's data (SurveyMapData), with
// its lines, place, both exact times and readings, its mis-tie before and after a levelling, the
// weight it had in the fit, whether it is beyond the tolerance and whether the user left it out.
// Read-only, over the data and the weights; no copy. Qt::UserRole (kSortRole) gives each cell's
// value for sorting.
class SurveyCrossingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ControlLine,
        SurveyLine,
        X,
        Y,
        ControlTime,
        SurveyTime,
        ControlReading,
        SurveyReading,
        Before,
        After,
        Weight,
        BeyondTolerance,
        LeftOut,
        ColumnCount
    };
    static constexpr int kSortRole = Qt::UserRole;

    explicit SurveyCrossingsModel(QObject* parent = nullptr);

    // `data`, `weights` and `leftOut` (each parallel to data's crossings, or null or of another
    // size: none; leftOut non-zero for a crossing the user left out) must outlive the model or be
    // replaced first; null `data` empties it.
    void SetData(const SurveyMapData* data, const std::vector<double>* weights,
                 const std::vector<char>* leftOut, NumberFormat format);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether `crossing`'s mis-tie before is beyond the map's tolerance.
    bool Beyond(std::size_t crossing) const;

private:
    const SurveyMapData* data_ = nullptr;
    const std::vector<double>* weights_ = nullptr;
    const std::vector<char>* leftOut_ = nullptr;
    NumberFormat format_;
};

}  // namespace kraneol
