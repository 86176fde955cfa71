// The corrections table of each kind of method: figures per line, or none for the hourly one.
#include "levelling/corrections_table.h"

#include <gtest/gtest.h>

namespace kraneol {
namespace {

TEST(CorrectionsTable, HasTheLinesFiguresOrNoneForTheHourlyMethod) {
    const std::vector<LevellingLine> lines = {{101, true, 30600}, {1, false, 34200.5}};
    Levelling levelling{LevellingMethod::Network, LevellingModel::Drift, {{}, {}}, {}};
    levelling.lines[0] = {{0.25, 0}, 2, 0.1, true};
    levelling.lines[1] = {{-1.5, 1e-7}, 3, 3, true};
    EXPECT_EQ(CorrectionsTable(lines, levelling),
              "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time\r\n"
              "101,control,network,drift,0.25,0,2,0.1,30600\r\n"
              "1,survey,network,drift,-1.5,1e-07,3,3,34200.5\r\n");
    levelling.method = LevellingMethod::Hourly;
    levelling.model = LevellingModel::Step;
    levelling.lines[1].crossings = 0;
    EXPECT_EQ(CorrectionsTable(lines, levelling),
              "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time\r\n"
              "101,control,hourly,step,,,2,0.1,30600\r\n"
              "1,survey,hourly,step,,,0,,34200.5\r\n");
}

}  // namespace
}  // namespace kraneol
