# s390x programs by Debian's g++-s390x-linux-gnu, run under qemu-user: the
# one big-endian architecture at hand.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CIRVEL_CROSS_TRIPLET s390x-linux-gnu)
set(CIRVEL_CROSS_MULTIARCH s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
