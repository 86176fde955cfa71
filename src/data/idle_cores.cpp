#include "idle_cores.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kraneol {
namespace {

// The text of /proc/loadavg, or "" where there is none.
std::string LoadAverageText() {
    std::FILE* file = std::fopen("/proc/loadavg", "rb");
    if (file == nullptr) return {};
    char buffer[256];
    const std::size_t length = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, length);
}

}  // namespace

std::optional<int> ParseRunnableThreads(std::string_view text) {
    // Its words: the load averages of one, five and fifteen minutes, then "running/all".
    std::string_view word;
    std::size_t at = 0;
    for (int count = 0; count < 4; ++count) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string_view::npos) return std::nullopt;
        const std::size_t wordEnd = std::min(text.find(' ', at), text.size());
        word = text.substr(at, wordEnd - at);
        at = wordEnd;
    }
    int runnable = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), runnable);
    if (error != std::errc() || end == word.data() + word.size() || *end != '/' || runnable < 0)
        return std::nullopt;
    return runnable;
}

int ThreadsForIdleCores(int most, int cores, int runnable) {
    return std::clamp(cores - std::max(0, runnable - 1), 1, std::max(1, most));
}

IdleCoresOnly::IdleCoresOnly() {
#ifdef _OPENMP
    before_ = omp_get_max_threads();
    if (before_ <= 1) return;
    const std::optional<int> runnable = ParseRunnableThreads(LoadAverageText());
    if (runnable) omp_set_num_threads(ThreadsForIdleCores(before_, omp_get_num_procs(), *runnable));
#endif
}

IdleCoresOnly::~IdleCoresOnly() {
#ifdef _OPENMP
    if (before_ > 1) omp_set_num_threads(before_);
#endif
}

}  // namespace kraneol
