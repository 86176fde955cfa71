#include "hour_binning.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "checks/tolerance.h"
#include "correction_run.h"
#include "data/record_batches.h"

namespace kraneol {
namespace {

// The hour a reading's time is binned in: a whole number 0..23, -1 for none.
int HourOf(double time) {
    for (int h = 0; h < kHourCount; ++h)
        if (time == h) return h;
    return -1;
}

// The items of a batch of crossings worked out on every core from the fields they read, to be
// added to the lists in record order.
class BinnedBatch {
public:
    // Reads and works out the crossings from the record at `row` on: how many (fewer than a batch
    // at the end, or before a field that is not a number, which the record's own steps read).
    std::size_t Prepare(SurveyTables& tables, int row, long double tolerance) {
        Table& table = tables.crossings;
        const CrossingFields& crossing = tables.crossing;
        constexpr double kBlank = std::numeric_limits<double>::quiet_NaN();
        const std::size_t count = ReadBatchColumns(table, row,
                                                   {{&crossing.tkgtg, &tkgtg_, kBlank},
                                                    {&crossing.tgtkg, &tgtkg_, kBlank},
                                                    {&crossing.timekg, &timekg_},
                                                    {&crossing.timeg, &timeg_}});
        items_.assign(count, {});
        const NumberFormat format = table.Format();
        // A field's text, as AsText gives it: "" when blank.
        const auto text = [&](double value) {
            return std::isnan(value) ? std::string() : GeneralText(value, format);
        };
        const auto one = [&](std::size_t k) {
            const double difference = std::isnan(tkgtg_[k]) ? 0.0 : tkgtg_[k];
            if (!(std::fabs(static_cast<long double>(difference)) < tolerance)) return;
            Item& item = items_[k];
            try {
                item.controlHour = HourOf(timekg_[k]);
                item.crossingHour = HourOf(timeg_[k]);
                if (item.controlHour >= 0) item.control = text(tkgtg_[k]);
                if (item.crossingHour >= 0) item.crossing = text(tgtkg_[k]);
            } catch (...) {
                item.ready = false;  // the record's own steps raise it again
            }
        };
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 256) if (count >= 1024)
#endif
        for (std::size_t k = 0; k < count; ++k) one(k);
        return count;
    }

    // Makes room in the lists for the items of `total` crossings, as many in each hour as this
    // batch of `count` gives it, and a quarter more.
    void ReserveFor(std::size_t count, std::size_t total, HourLists& hours) const {
        std::array<std::size_t, kHourCount> items{};
        for (std::size_t k = 0; k < count; ++k) {
            if (items_[k].controlHour >= 0)
                ++items[static_cast<std::size_t>(items_[k].controlHour)];
            if (items_[k].crossingHour >= 0)
                ++items[static_cast<std::size_t>(items_[k].crossingHour)];
        }
        for (int h = 0; h < kHourCount; ++h)
            hours.Reserve(h, items[static_cast<std::size_t>(h)] * total / count * 5 / 4 + 64);
    }

    bool Ready(std::size_t k) const { return items_[k].ready; }

    // Adds the items of ready crossing `k`, the control line's first, and gives them up.
    void Add(std::size_t k, HourLists& hours) {
        Item& item = items_[k];
        if (item.controlHour >= 0) hours.Add(item.controlHour, std::move(item.control));
        if (item.crossingHour >= 0) hours.Add(item.crossingHour, std::move(item.crossing));
    }

private:
    struct Item {
        int controlHour = -1;  // -1: not binned
        int crossingHour = -1;
        std::string control, crossing;
        bool ready = true;
    };
    std::vector<double> tkgtg_, tgtkg_, timekg_, timeg_;
    std::vector<Item> items_;
};

}  // namespace

void BinHours(SurveyTables& tables, HourLists& hours, const std::string& regionVariation,
              Progress& progress) {
    for (int h = 0; h < kHourCount; ++h) hours.Clear(h);
    tables.hourTable.EmptyAndReopen();
    tables.correctedCrossings.EmptyAndReopen();

    // First on the crossings table also stores a record left pending by an earlier command.
    tables.crossings.First();
    tables.hourTable.First();
    const auto total = static_cast<std::size_t>(tables.crossings.RecordCount());
    std::optional<long double> tolerance;
    // A crossing the batch did not work out, through the record's own steps.
    const auto binOne = [&] {
        const long double magnitude =
            std::fabs(static_cast<long double>(tables.crossing.tkgtg.AsNumber()));
        // Kept at 80 bits; an entry that is not a number fails at the first crossing.
        const long double within =
            tolerance ? *tolerance : CrossingTolerance(regionVariation, tables.Format());
        if (magnitude < within) {
            const double controlHour = tables.crossing.timekg.AsNumber();
            const double crossingHour = tables.crossing.timeg.AsNumber();
            for (int h = 0; h < kHourCount; ++h) {
                if (controlHour == h) hours.Add(h, tables.crossing.tkgtg.AsText());
                if (crossingHour == h) hours.Add(h, tables.crossing.tgtkg.AsText());
            }
        }
    };
    // The entry, read before the first crossing (an empty table never reads it); one that is not
    // a number fails at the first crossing's own steps.
    if (total > 0) tolerance = CrossingToleranceIfANumber(regionVariation, tables.Format());
    BinnedBatch batch;
    ForEachRecordInBatches(
        tables.crossings, progress, total, tolerance.has_value(),
        [&](int row) {
            const std::size_t count = batch.Prepare(tables, row, *tolerance);
            // Long lists grow from the first batch's share of each hour, not by doubling.
            if (row == 0 && count > 0 && count < total) batch.ReserveFor(count, total, hours);
            return count;
        },
        [&](std::size_t k) {
            if (batch.Ready(k))
                batch.Add(k, hours);
            else
                binOne();
        },
        binOne);
}

}  // namespace kraneol
