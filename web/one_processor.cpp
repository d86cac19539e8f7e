// The page runs a program on its one thread: without the cross-origin
// isolation headers, which a plain static host does not send, a page has
// no memory to share with workers. The page's C library leaves out what
// Cirvel3 asks about its processors, so here the process is given one
// processor, and Cirvel3's search (search_parallel.h) runs on the calling
// thread alone, as it does on a machine of one processor.
#include <pthread.h>
#include <sched.h>

#include <bitset>
#include <cstring>

extern "C" {

int sched_getaffinity(pid_t, size_t size, cpu_set_t* set) {
  std::memset(set, 0, size);
  CPU_SET_S(0, size, set);
  return 0;
}

int __sched_cpucount(size_t size, const cpu_set_t* set) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(set);
  int count = 0;
  for (size_t i = 0; i < size; ++i) count += static_cast<int>(std::bitset<8>(bytes[i]).count());
  return count;
}

// Only workers are named, and there are none.
int pthread_setname_np(pthread_t, const char*) { return 0; }

}  // extern "C"
