#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dbf/dbf.h"
#include "progress.h"

namespace kraneol {

// Records worked out a batch at a time (on every core) are this many: 2 MB of crossings, which
// stay in the table's cache of records while their fields are read one after another.
inline constexpr std::size_t kRecordsOfABatch = 8192;

// A number field of a batch and where its values go; a blank field gives `blank` (0 as for
// AsNumber, NaN to tell it).
struct BatchColumn {
    const Field* field;
    std::vector<double>* values;
    double blank = 0.0;
};

// The fields of `columns` of the records of `table` from visible row `row` on, read at once
// (Table::NumbersFrom), a batch at most: how many records all of them read, each field read no
// further than the fields before it.
inline std::size_t ReadBatchColumns(Table& table, int row,
                                    std::initializer_list<BatchColumn> columns) {
    std::vector<NumberColumn> read;
    read.reserve(columns.size());
    for (const BatchColumn& column : columns) {
        column.values->resize(kRecordsOfABatch);
        read.push_back({column.field, *column.values, column.blank});
    }
    return table.NumbersFrom(row, read);
}

// Goes over `table` from its current record to its end, `total` records counted by `progress`
// before each one, in batches: `prepare(row)` works out the records from visible row `row` on
// and returns how many it did (fewer than a batch before a record it could not), then
// `take(k)` takes each of them in record order with the record current. When a batch works out
// none (a field that is not a number, which the record's own reading then raises), the rest go
// through `one()` a record at a time. Each record is followed by Next.
template <typename Prepare, typename Take, typename One>
void ForEachRecordInBatches(Table& table, Progress& progress, std::size_t total, bool batched,
                            Prepare&& prepare, Take&& take, One&& one) {
    for (std::size_t done = 0; !table.Eof();) {
        const std::size_t count = batched ? prepare(table.RecNo()) : 0;
        if (count == 0) batched = false;
        for (std::size_t k = 0; k < std::max<std::size_t>(count, 1) && !table.Eof(); ++k) {
            // A stop asked for between records is not a failure of the record.
            progress.Step(done++, total);
            if (k < count)
                take(k);
            else
                one();
            table.Next();
        }
    }
}

// Fields of a batch of records formatted on every core (Field::FormatNumber, FormatText), to be
// stored or appended in record order (Table::StoreFormatted, Table::AppendFormatted).
class FormattedBatch {
public:
    // The fields of a table, each record's in this order.
    explicit FormattedBatch(std::vector<const Field*> fields) : fields_(std::move(fields)) {}

    // Sets the fields of one record of the batch: Number(v, value) formats number field v and
    // returns the value it then reads as; Text(v, text) formats text field v.
    class Record {
    public:
        double Number(std::size_t v, double value) const {
            fields_[v] = {batch_.fields_[v], bytes_ + batch_.offsets_[v], 0};
            fields_[v].readsAs =
                batch_.fields_[v]->FormatNumber(value, bytes_ + batch_.offsets_[v]);
            return fields_[v].readsAs;
        }
        void Text(std::size_t v, std::string_view text) const {
            fields_[v] = {batch_.fields_[v], bytes_ + batch_.offsets_[v], 0};
            batch_.fields_[v]->FormatText(text, bytes_ + batch_.offsets_[v]);
        }

    private:
        friend class FormattedBatch;
        Record(const FormattedBatch& batch, char* bytes, FormattedField* fields)
            : batch_(batch), bytes_(bytes), fields_(fields) {}
        const FormattedBatch& batch_;
        char* bytes_;
        FormattedField* fields_;
    };

    // Works out records 0 to `count` - 1 on every core (the fields' table open): `work(k, record)`
    // sets the fields of record k through `record` and tells whether the record is ready (then
    // they are all that changes in it). A record whose work fails is not ready: the record's own
    // steps raise the failure again.
    template <typename Work>
    void Format(std::size_t count, Work&& work) {
        offsets_.clear();
        width_ = 0;
        for (const Field* field : fields_) {
            offsets_.push_back(width_);
            width_ += field->Width();
        }
        bytes_.resize(count * width_);
        formatted_.resize(count * fields_.size());
        ready_.assign(count, 0);
        const auto one = [&](std::size_t k) {
            const Record record(*this, bytes_.data() + k * width_,
                                formatted_.data() + k * fields_.size());
            try {
                ready_[k] = work(k, record) ? 1 : 0;
            } catch (...) {
                ready_[k] = 0;
            }
        };
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 256) if (count >= 1024)
#endif
        for (std::size_t k = 0; k < count; ++k) one(k);
    }

    bool Ready(std::size_t k) const { return ready_[k] != 0; }
    // The fields of ready record `k`.
    std::span<const FormattedField> Fields(std::size_t k) const {
        return std::span(formatted_).subspan(k * fields_.size(), fields_.size());
    }

private:
    std::vector<const Field*> fields_;
    std::vector<std::size_t> offsets_;
    std::size_t width_ = 0;
    std::vector<char> bytes_;
    std::vector<FormattedField> formatted_;
    std::vector<char> ready_;
};

}  // namespace kraneol
