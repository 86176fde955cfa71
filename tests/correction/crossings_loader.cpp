// crossings_loader DIR FILE: fills the crossings table of the database directory DIR (created
// with empty tables when missing) with the records of FILE, replacing what it held. FILE has one
// record a line, eleven fields separated by tabs: PLANSHET, then KG, GALS, TIMEKG, TKG, TIMEG,
// TG, TKGTG, TGTKG, SQUARE, ROOT as C numbers (hexadecimal floating point keeps every bit), an
// empty field left empty. The random survey check uses it to set up crossings exactly as the
// grid or the crossing differences command could have left them.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/survey_tables.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: crossings_loader DIR FILE\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 2;
    }
    try {
        kraneol::EnsureDatabaseDirectory(argv[1]);
        kraneol::SurveyTables tables(argv[1]);
        tables.OpenAll();
        kraneol::ClearCrossings(tables);
        kraneol::Field* numbers[] = {&tables.crossing.kg,     &tables.crossing.gals,
                                     &tables.crossing.timekg, &tables.crossing.tkg,
                                     &tables.crossing.timeg,  &tables.crossing.tg,
                                     &tables.crossing.tkgtg,  &tables.crossing.tgtkg,
                                     &tables.crossing.square, &tables.crossing.root};
        std::string line;
        while (std::getline(in, line)) {
            const auto fields = SplitTabs(line);
            if (fields.size() != 11) {
                std::cerr << "not eleven fields: " << line << "\n";
                return 2;
            }
            tables.crossings.Append();
            tables.crossing.planshet.SetText(fields[0]);
            for (int i = 0; i < 10; ++i)
                if (!fields[i + 1].empty())
                    numbers[i]->SetNumber(std::strtod(fields[i + 1].c_str(), nullptr));
            tables.crossings.Post();
        }
        tables.CloseAll();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
