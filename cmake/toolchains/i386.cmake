# i386 programs by Debian's g++-i686-linux-gnu; an x86-64 machine runs them
# itself.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CIRVEL_CROSS_TRIPLET i686-linux-gnu)
set(CIRVEL_CROSS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
