// How long the idle threads of libgomp spin before they sleep, set before libgomp reads it.
//
// At libgomp's default a thread that has finished a parallel loop spins some 300,000 turns (a few
// milliseconds) before it sleeps. The commands run many short loops one after another (a batch of
// crossings, a group of pieces of line data), so at that default the idle threads never sleep:
// on a busy computer they take the cores that the working threads and other programs wait for,
// and a command on 8 threads took ten times as long as on one. 10,000 turns (a tenth of a
// millisecond or so) still catch a loop that follows at once, as fast as the default, and the
// threads sleep through the longer gaps. A command also takes no more threads than the cores
// that other programs leave idle (data/idle_cores.h).
//
// libgomp reads its environment in a constructor of its own. The build links its archive, so that
// constructor is one of the program's, and this one (priority 101) runs before it. A wait that the
// user set (OMP_WAIT_POLICY or GOMP_SPINCOUNT) is kept.
#include <cstdlib>

namespace {

constexpr const char* kSpinCount = "10000";

__attribute__((constructor(101))) void SetIdleThreadsSpin() {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) {
        return;
    }
#ifdef _WIN32
    _putenv_s("GOMP_SPINCOUNT", kSpinCount);
#else
    setenv("GOMP_SPINCOUNT", kSpinCount, 0);
#endif
}

}  // namespace
