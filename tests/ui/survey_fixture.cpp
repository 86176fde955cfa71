#include "survey_fixture.h"

namespace kraneol::test {

void MakeDatabase(const std::filesystem::path& directory, const std::vector<Crossing>& crossings) {
    EnsureDatabaseDirectory(directory);
    SurveyTables tables(directory);
    tables.OpenAll();
    for (const Crossing& c : crossings) {
        tables.Table1.Append();
        tables.Table1PLANSHET.SetText(c.planshet);
        tables.Table1KG.SetNumber(c.kg);
        tables.Table1GALS.SetNumber(c.gals);
        tables.Table1TIMEKG.SetNumber(c.timekg);
        tables.Table1TKG.SetNumber(c.tkg);
        tables.Table1TIMEG.SetNumber(c.timeg);
        tables.Table1TG.SetNumber(c.tg);
        tables.Table1.Post();
    }
    tables.CloseAll();
}

std::vector<Crossing> SampleCrossings(int count) {
    std::vector<Crossing> crossings;
    for (int i = 0; i < count; ++i) {
        crossings.push_back({"100-03-" + std::to_string(i % 3 + 1), i + 1.0, 40.0 + i, i % 24 * 1.0,
                             100 + i / 2.0, (i + 2) % 24 * 1.0, 99.0 - i});
    }
    return crossings;
}

}  // namespace kraneol::test
