/*
 * Writes given crossings into a new survey database on disk and makes up numbered ones for it.
 */
#include "survey_fixture.h"

namespace kraneol::test {

void MakeDatabase(const std::filesystem::path& directory, const std::vector<Crossing>& crossings) {
    EnsureDatabaseDirectory(directory);
    SurveyTables tables(directory);
    tables.OpenAll();
    for (const Crossing& c : crossings) {
        // Append starts a record, the setters fill its fields and Post stores it, so Post must
        // come last.
        tables.crossings.Append();
        tables.crossing.planshet.SetText(c.planshet);
        tables.crossing.kg.SetNumber(c.kg);
        tables.crossing.gals.SetNumber(c.gals);
        tables.crossing.timekg.SetNumber(c.timekg);
        tables.crossing.tkg.SetNumber(c.tkg);
        tables.crossing.timeg.SetNumber(c.timeg);
        tables.crossing.tg.SetNumber(c.tg);
        tables.crossings.Post();
    }
    tables.CloseAll();
}

std::vector<Crossing> SampleCrossings(int count) {
    std::vector<Crossing> crossings;
    for (int i = 0; i < count; ++i) {
        // The remainders keep timekg and timeg within 0 to 23: for i = 22 they are 22 and 0.
        crossings.push_back({"100-03-" + std::to_string(i % 3 + 1), i + 1.0, 40.0 + i, i % 24 * 1.0,
                             100 + i / 2.0, (i + 2) % 24 * 1.0, 99.0 - i});
    }
    return crossings;
}

}  // namespace kraneol::test
