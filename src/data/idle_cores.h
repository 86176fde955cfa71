#pragma once

#include <optional>
#include <string_view>

namespace kraneol {

// How many threads are running or ready to run at this moment, the reader included, from the
// text of Linux's /proc/loadavg ("0.35 3.18 5.05 2/345 12345": the fourth word's first number);
// nothing when the text is not of that form. The load averages are not used: they count this
// program's own threads of the last minute too.
std::optional<int> ParseRunnableThreads(std::string_view text);

// Whether a thread is running or ready to run, from the text of its /proc/<pid>/task/<tid>/stat
// ("1234 (kraneol-batch) R ...": the state after the name in parentheses, which may itself hold
// spaces and parentheses).
bool StatSaysRunning(std::string_view text);

// How many threads the loops on every core take while other programs keep some cores busy: the
// `online` cores of the machine less those the `others` running threads take, no more than the
// `usable` cores the process may run on, 1 at least and `most` at most.
int ThreadsForIdleCores(int most, int usable, int online, int others);

// While one lives, the loops on every core that the calling thread starts take only the cores
// that other programs leave idle (ThreadsForIdleCores when it was made: the threads running on
// the machine less this process's own), never more threads than they took before; then as many
// as before again. An idle thread of the threading library spins
// a while for the next loop, and on a core that another program needs that spin takes both its
// time and the command's. Without OpenMP, or where the count cannot be read (Windows), it
// changes nothing.
class IdleCoresOnly {
public:
    IdleCoresOnly();
    ~IdleCoresOnly();
    IdleCoresOnly(const IdleCoresOnly&) = delete;
    IdleCoresOnly& operator=(const IdleCoresOnly&) = delete;

private:
    int before_ = 0;
};

}  // namespace kraneol
