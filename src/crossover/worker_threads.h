#pragma once

#include <algorithm>
#include <cstddef>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kraneol {

// How many threads a parallel part of a command may take: OpenMP's (OMP_NUM_THREADS, else the
// cores), 1 in a build without OpenMP.
inline std::size_t WorkerThreads() {
#ifdef _OPENMP
    return static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
#else
    return 1;
#endif
}

}  // namespace kraneol
