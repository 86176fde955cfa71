#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/survey_tables.h"
#include "test_support.h"

namespace kraneol::test {

// The three tables in a fresh database directory, open for the life of the object.
class OpenSurvey {
public:
    OpenSurvey() : tables(Prepare(dir_)) { tables.OpenAll(); }
    ~OpenSurvey() { tables.CloseAll(); }
    OpenSurvey(const OpenSurvey&) = delete;
    OpenSurvey& operator=(const OpenSurvey&) = delete;

    std::filesystem::path Directory() const { return dir_ / "db"; }

private:
    static std::filesystem::path Prepare(const TempDir& dir) {
        EnsureDatabaseDirectory(dir / "db");
        return dir / "db";
    }

    TempDir dir_;

public:
    SurveyTables tables;
};

// The fields of one crossing record; an absent value is an empty field.
struct CrossingValues {
    std::string planshet{};
    std::optional<double> number{}, kg{}, gals{}, timekg{}, tkg{}, timeg{}, tg{}, tkgtg{}, tgtkg{},
        square{}, root{};
    std::string different{};
};

// Appends a record to Table1 with the given fields set, and posts it.
inline void AppendCrossing(SurveyTables& t, const CrossingValues& v) {
    t.Table1.Append();
    if (!v.planshet.empty()) t.Table1PLANSHET.SetText(v.planshet);
    const std::pair<Field*, const std::optional<double>*> numbers[] = {
        {&t.Table1NUMBER, &v.number}, {&t.Table1KG, &v.kg},       {&t.Table1GALS, &v.gals},
        {&t.Table1TIMEKG, &v.timekg}, {&t.Table1TKG, &v.tkg},     {&t.Table1TIMEG, &v.timeg},
        {&t.Table1TG, &v.tg},         {&t.Table1TKGTG, &v.tkgtg}, {&t.Table1TGTKG, &v.tgtkg},
        {&t.Table1SQUARE, &v.square}, {&t.Table1ROOT, &v.root},
    };
    for (const auto& [field, value] : numbers)
        if (value->has_value()) field->SetNumber(**value);
    if (!v.different.empty()) t.Table1DIFFERENT.SetText(v.different);
    t.Table1.Post();
}

// Every record of Table1 in table order; moves the cursor to the end.
inline std::vector<CrossingValues> ReadCrossings(SurveyTables& t) {
    const auto number = [](const Field& f) {
        return f.IsNull() ? std::nullopt : std::optional<double>(f.AsNumber());
    };
    std::vector<CrossingValues> records;
    for (t.Table1.First(); !t.Table1.Eof(); t.Table1.Next()) {
        records.push_back({t.Table1PLANSHET.AsText(), number(t.Table1NUMBER), number(t.Table1KG),
                           number(t.Table1GALS), number(t.Table1TIMEKG), number(t.Table1TKG),
                           number(t.Table1TIMEG), number(t.Table1TG), number(t.Table1TKGTG),
                           number(t.Table1TGTKG), number(t.Table1SQUARE), number(t.Table1ROOT),
                           t.Table1DIFFERENT.AsText()});
    }
    return records;
}

}  // namespace kraneol::test
