#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/survey_tables.h"
#include "test_support.h"

namespace kraneol::test {

// A database directory "db" made in `dir`, with empty tables.
inline std::filesystem::path PreparedDatabase(const TempDir& dir) {
    EnsureDatabaseDirectory(dir / "db");
    return dir / "db";
}

// The three tables in a fresh database directory, open for the life of the object.
class OpenSurvey {
public:
    OpenSurvey() : tables(PreparedDatabase(dir_)) { tables.OpenAll(); }
    ~OpenSurvey() { tables.CloseAll(); }
    OpenSurvey(const OpenSurvey&) = delete;
    OpenSurvey& operator=(const OpenSurvey&) = delete;

    std::filesystem::path Directory() const { return dir_ / "db"; }

private:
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

// Appends a record to crossings with the given fields set, and posts it.
inline void AppendCrossing(SurveyTables& t, const CrossingValues& v) {
    t.crossings.Append();
    if (!v.planshet.empty()) t.crossing.planshet.SetText(v.planshet);
    const std::pair<Field*, const std::optional<double>*> numbers[] = {
        {&t.crossing.number, &v.number}, {&t.crossing.kg, &v.kg},
        {&t.crossing.gals, &v.gals},     {&t.crossing.timekg, &v.timekg},
        {&t.crossing.tkg, &v.tkg},       {&t.crossing.timeg, &v.timeg},
        {&t.crossing.tg, &v.tg},         {&t.crossing.tkgtg, &v.tkgtg},
        {&t.crossing.tgtkg, &v.tgtkg},   {&t.crossing.square, &v.square},
        {&t.crossing.root, &v.root},
    };
    for (const auto& [field, value] : numbers)
        if (value->has_value()) field->SetNumber(**value);
    if (!v.different.empty()) t.crossing.different.SetText(v.different);
    t.crossings.Post();
}

// Every record of crossings in table order; moves the cursor to the end.
inline std::vector<CrossingValues> ReadCrossings(SurveyTables& t) {
    const auto number = [](const Field& f) {
        return f.IsNull() ? std::nullopt : std::optional<double>(f.AsNumber());
    };
    std::vector<CrossingValues> records;
    for (t.crossings.First(); !t.crossings.Eof(); t.crossings.Next()) {
        records.push_back(
            {t.crossing.planshet.AsText(), number(t.crossing.number), number(t.crossing.kg),
             number(t.crossing.gals), number(t.crossing.timekg), number(t.crossing.tkg),
             number(t.crossing.timeg), number(t.crossing.tg), number(t.crossing.tkgtg),
             number(t.crossing.tgtkg), number(t.crossing.square), number(t.crossing.root),
             t.crossing.different.AsText()});
    }
    return records;
}

}  // namespace kraneol::test
