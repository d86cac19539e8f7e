# arm64 programs by Debian's g++-aarch64-linux-gnu, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CIRVEL_CROSS_TRIPLET aarch64-linux-gnu)
set(CIRVEL_CROSS_MULTIARCH aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
