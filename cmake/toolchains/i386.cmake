# i386 programs by Debian's g++-i686-linux-gnu; an x86-64 machine runs them
# itself.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CIRVEL_CROSS_TRIPLET i686-linux-gnu)
set(CIRVEL_CROSS_MULTIARCH i386-linux-gnu)
set(CIRVEL_CROSS_LOADER /lib/ld-linux.so.2)
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CIRVEL_CROSS_NATIVE ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
