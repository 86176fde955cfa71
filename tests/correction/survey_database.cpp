/*
 * Builds a temporary survey database, fills it with crossing records and reads back what a
 * correction run wrote. A test adds its crossings, passes tables() to the code under test, then
 * calls HourTable() or Corrected(). All of these work on one open SurveyTables, so each call moves
 * the cursors the tested code also uses.
 */
#include "survey_database.h"

#include <cmath>

namespace kraneol::test {

Crossing Measured(double timekg, double tkg, double timeg, double tg) {
    Crossing c{timekg, tkg, timeg, tg, {}, {}, {}};
    c.measured = true;
    return c;
}

// temp_ is declared before directory_, so its path exists here, and it is destroyed last, after
// the tables are closed.
SurveyDatabase::SurveyDatabase() : directory_(temp_ / "db") {
    EnsureDatabaseDirectory(directory_);
    tables_ = std::make_unique<SurveyTables>(directory_);
    tables_->OpenAll();
}

SurveyDatabase::~SurveyDatabase() { tables_->CloseAll(); }

void SurveyDatabase::Add(const Crossing& c) {
    SurveyTables& t = *tables_;
    t.crossings.Append();
    t.crossing.planshet.SetText("N-38-1");
    const std::pair<Field*, const std::optional<double>*> fields[] = {
        {&t.crossing.timekg, &c.timekg}, {&t.crossing.tkg, &c.tkg},
        {&t.crossing.timeg, &c.timeg},   {&t.crossing.tg, &c.tg},
        {&t.crossing.tkgtg, &c.tkgtg},   {&t.crossing.tgtkg, &c.tgtkg},
        {&t.crossing.square, &c.square}};
    for (const auto& [field, value] : fields)
        if (value->has_value()) field->SetNumber(**value);
    if (c.measured) {
        // This must follow the loop, since it reads TKG and TG back from the record. With TKG 100
        // and TG 96 it stores 4, -4, SQUARE 16 and root 4.
        t.crossing.tkgtg.SetNumber(t.crossing.tkg.AsNumber() - t.crossing.tg.AsNumber());
        t.crossing.tgtkg.SetNumber(t.crossing.tg.AsNumber() - t.crossing.tkg.AsNumber());
        const double difference = t.crossing.tgtkg.AsNumber();
        t.crossing.square.SetNumber(difference * difference);
        t.crossing.root.SetNumber(std::sqrt(t.crossing.square.AsNumber()));
    }
    t.crossings.Post();
}

void SurveyDatabase::LeaveEarlierOutput() {
    SurveyTables& t = *tables_;
    t.hourTable.Append();
    t.hourFields[0]->SetText("earlier");
    t.hourTable.Post();
    t.correctedCrossings.Append();
    // The pair (1, 2) shows up in Corrected() if a run fails to empty the table.
    t.corrected.tkg.SetNumber(1);
    t.corrected.tg.SetNumber(2);
    t.correctedCrossings.Post();
}

std::vector<std::vector<std::string>> SurveyDatabase::HourTable() {
    std::vector<std::vector<std::string>> records;
    SurveyTables& t = *tables_;
    for (t.hourTable.First(); !t.hourTable.Eof(); t.hourTable.Next()) {
        std::vector<std::string> texts;
        for (Field* field : t.hourFields) texts.push_back(field->AsText());
        records.push_back(texts);
    }
    return records;
}

std::vector<std::pair<double, double>> SurveyDatabase::Corrected() {
    std::vector<std::pair<double, double>> records;
    SurveyTables& t = *tables_;
    for (t.correctedCrossings.First(); !t.correctedCrossings.Eof(); t.correctedCrossings.Next())
        records.emplace_back(t.corrected.tkg.AsNumber(), t.corrected.tg.AsNumber());
    return records;
}

}  // namespace kraneol::test
