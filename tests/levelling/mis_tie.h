// A crossing of a levelling network for the tests, its times in hours.
#pragma once

#include <cstddef>

#include "levelling/levelling_network.h"

namespace kraneol::test {

// A tie between control line `control` and survey line `survey` (indices), with times in hours
// and the mis-tie e = control reading - survey reading.
inline MisTie Tie(std::size_t control, std::size_t survey, double error, double controlHours = 10,
                  double surveyHours = 10) {
    return {control,
            survey,
            controlHours * 3600,
            surveyHours * 3600,
            static_cast<int>(controlHours),
            static_cast<int>(surveyHours),
            50000 + error,
            50000};
}

}  // namespace kraneol::test
