#include "idle_cores.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kraneol {
namespace {

// The first bytes of a file of /proc, or "" where there is none.
std::string ProcText(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {};
    char buffer[512];
    const std::size_t length = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, length);
}

#ifndef _WIN32
// How many threads of this process are running or ready to run, the caller included: 1 when
// they cannot be told. With a long wait set by the user, idle threads of the threading library
// spin between commands, and the machine's count holds them.
int OwnRunningThreads() {
    namespace fs = std::filesystem;
    int running = 0;
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error); !error && task != fs::end(task);
         task.increment(error)) {
        if (StatSaysRunning(ProcText((task->path() / "stat").c_str()))) ++running;
    }
    return std::max(1, running);
}
#endif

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

bool StatSaysRunning(std::string_view text) {
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string_view::npos || nameEnd + 2 >= text.size()) return false;
    return text[nameEnd + 1] == ' ' && text[nameEnd + 2] == 'R';
}

int ThreadsForIdleCores(int most, int usable, int online, int others) {
    const int idle = std::min(usable, online - std::max(0, others));
    return std::clamp(idle, 1, std::max(1, most));
}

IdleCoresOnly::IdleCoresOnly() {
#ifdef _OPENMP
    before_ = omp_get_max_threads();
    if (before_ <= 1) return;
    const std::optional<int> runnable = ParseRunnableThreads(ProcText("/proc/loadavg"));
    if (!runnable) return;
#ifndef _WIN32
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) return;
    omp_set_num_threads(ThreadsForIdleCores(before_, omp_get_num_procs(), static_cast<int>(online),
                                            *runnable - OwnRunningThreads()));
#endif
#endif
}

IdleCoresOnly::~IdleCoresOnly() {
#ifdef _OPENMP
    if (before_ > 1) omp_set_num_threads(before_);
#endif
}

}  // namespace kraneol
