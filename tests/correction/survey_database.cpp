#include "survey_database.h"

#include <cmath>

namespace kraneol::test {

Crossing Measured(double timekg, double tkg, double timeg, double tg) {
    Crossing c{timekg, tkg, timeg, tg, {}, {}, {}};
    c.measured = true;
    return c;
}

SurveyDatabase::SurveyDatabase() : directory_(temp_ / "db") {
    EnsureDatabaseDirectory(directory_);
    tables_ = std::make_unique<SurveyTables>(directory_);
    tables_->OpenAll();
}

SurveyDatabase::~SurveyDatabase() { tables_->CloseAll(); }

void SurveyDatabase::Add(const Crossing& c) {
    SurveyTables& t = *tables_;
    t.Table1.Append();
    t.Table1PLANSHET.SetText("N-38-1");
    const std::pair<Field*, const std::optional<double>*> fields[] = {
        {&t.Table1TIMEKG, &c.timekg}, {&t.Table1TKG, &c.tkg},     {&t.Table1TIMEG, &c.timeg},
        {&t.Table1TG, &c.tg},         {&t.Table1TKGTG, &c.tkgtg}, {&t.Table1TGTKG, &c.tgtkg},
        {&t.Table1SQUARE, &c.square}};
    for (const auto& [field, value] : fields)
        if (value->has_value()) field->SetNumber(**value);
    if (c.measured) {
        t.Table1TKGTG.SetNumber(t.Table1TKG.AsNumber() - t.Table1TG.AsNumber());
        t.Table1TGTKG.SetNumber(t.Table1TG.AsNumber() - t.Table1TKG.AsNumber());
        const double difference = t.Table1TGTKG.AsNumber();
        t.Table1SQUARE.SetNumber(difference * difference);
        t.Table1ROOT.SetNumber(std::sqrt(t.Table1SQUARE.AsNumber()));
    }
    t.Table1.Post();
}

void SurveyDatabase::LeaveEarlierOutput() {
    SurveyTables& t = *tables_;
    t.Table2.Append();
    t.Table2F[0]->SetText("earlier");
    t.Table2.Post();
    t.Table3.Append();
    t.Table3TKG.SetNumber(1);
    t.Table3TG.SetNumber(2);
    t.Table3.Post();
}

std::vector<std::vector<std::string>> SurveyDatabase::HourTable() {
    std::vector<std::vector<std::string>> records;
    SurveyTables& t = *tables_;
    for (t.Table2.First(); !t.Table2.Eof(); t.Table2.Next()) {
        std::vector<std::string> texts;
        for (Field* field : t.Table2F) texts.push_back(field->AsText());
        records.push_back(texts);
    }
    return records;
}

std::vector<std::pair<double, double>> SurveyDatabase::Corrected() {
    std::vector<std::pair<double, double>> records;
    SurveyTables& t = *tables_;
    for (t.Table3.First(); !t.Table3.Eof(); t.Table3.Next())
        records.emplace_back(t.Table3TKG.AsNumber(), t.Table3TG.AsNumber());
    return records;
}

}  // namespace kraneol::test
