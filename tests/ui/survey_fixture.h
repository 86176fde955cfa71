#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/survey_tables.h"

namespace kraneol::test {

struct Crossing {
    std::string planshet;
    double kg;
    double gals;
    double timekg;
    double tkg;
    double timeg;
    double tg;
};

// A database directory with the three tables of Kraneol's layout, Cross.dbf holding `crossings`
// in this order.
void MakeDatabase(const std::filesystem::path& directory, const std::vector<Crossing>& crossings);

// `count` crossings with distinct values: record i has KG i + 1 and TKG 100 + i / 2.
std::vector<Crossing> SampleCrossings(int count);

}  // namespace kraneol::test
