// The processors of the page. Workers can share the program's memory only
// in a page that is cross-origin isolated, and only in the build made for
// it (the threads build of Cirvel3, which the page loads only there): that
// build has as many as the browser says, every other one the page's thread.
#include <algorithm>

#include <pthread.h>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>
#endif

#include "console/process_console.h"

namespace cirvel::console {

int AvailableProcessors() {
#ifdef __EMSCRIPTEN_PTHREADS__
  return std::max(1, emscripten_num_logical_cores());
#else
  return 1;
#endif
}

}  // namespace cirvel::console

// The page's C library leaves out the names of threads, which only the
// search's workers are given, for ps and top: a page has neither.
extern "C" int pthread_setname_np(pthread_t, const char*) { return 0; }
