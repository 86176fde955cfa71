// Time per call of the number text forms on a million survey-like values (readings of five
// digits with one or three decimals, differences of a few tens), against the C library's
// conversions the forms are defined by.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dbf/dbf.h"

namespace {

template <typename Body>
void Time(const char* name, std::size_t count, Body body) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t sink = body();
    const auto stop = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    std::printf("%-34s %8.1f ns/call  (%zu)\n", name, ns / static_cast<double>(count), sink);
}

}  // namespace

int main() {
    constexpr std::size_t kCount = 1000000;
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int> reading(4000000, 6000000);  // tenths of nT
    std::uniform_int_distribution<int> difference(-5000, 5000);    // thousandths of nT
    std::vector<double> values(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        values[i] = i % 2 == 0 ? reading(random) / 10.0 : difference(random) / 1000.0;
    }
    std::vector<std::string> texts(kCount);
    for (std::size_t i = 0; i < kCount; ++i) texts[i] = kraneol::GeneralText(values[i]);

    Time("GeneralText", kCount, [&] {
        std::size_t total = 0;
        for (const double v : values) total += kraneol::GeneralText(v).size();
        return total;
    });
    Time("FixedText(v, 10, 1)", kCount, [&] {
        std::size_t total = 0;
        for (const double v : values) total += kraneol::FixedText(v, 10, 1).size();
        return total;
    });
    Time("ParseNumber", kCount, [&] {
        std::size_t total = 0;
        for (const auto& t : texts) total += kraneol::ParseNumber(t) > 0 ? 1 : 0;
        return total;
    });
    Time("reference: snprintf %.17Le", kCount, [&] {
        std::size_t total = 0;
        char text[64];
        for (const double v : values) {
            total += static_cast<std::size_t>(
                std::snprintf(text, sizeof text, "%.17Le", static_cast<long double>(v)));
        }
        return total;
    });
    Time("reference: strtold", kCount, [&] {
        std::size_t total = 0;
        for (const auto& t : texts) total += std::strtold(t.c_str(), nullptr) > 0 ? 1 : 0;
        return total;
    });
    return 0;
}
