/*
 * Pins the calling thread to processor 0. Windows reports failure as a zero previous mask, and
 * pthreads as a nonzero return code.
 */
#include "threading/ThreadAffinity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace velmora {

bool RestrictToFirstProcessor() {
#ifdef _WIN32
    return SetThreadAffinityMask(GetCurrentThread(), 1) != 0;
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
#endif
}

} // namespace velmora
