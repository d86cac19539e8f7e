# Debian's cross compiler for one architecture, read by that architecture's
# toolchain file once it has set
#   CMAKE_SYSTEM_PROCESSOR
#   CIRVEL_CROSS_TRIPLET    the compiler's GNU type (i686-linux-gnu)
#   CIRVEL_CROSS_MULTIARCH  the folder of its libraries (i386-linux-gnu)
# The architecture's libraries are installed beside this machine's, or
# unpacked into a folder of their own, which -DCIRVEL_CROSS_SYSROOT=DIR
# names, where the archive has not the versions installed here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CIRVEL_CROSS_TRIPLET}-g++)
# The checks' small projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CIRVEL_CROSS_SYSROOT)

if(NOT CIRVEL_CROSS_SYSROOT)
  set(PKG_CONFIG_EXECUTABLE ${CIRVEL_CROSS_TRIPLET}-pkg-config)
else()
  set(CMAKE_SYSROOT ${CIRVEL_CROSS_SYSROOT})
  # pkg-config reads the root's files alone, and prefixes the paths they
  # give with the root.
  set(PKG_CONFIG_EXECUTABLE pkg-config)
  set(ENV{PKG_CONFIG_LIBDIR}
    ${CIRVEL_CROSS_SYSROOT}/usr/lib/${CIRVEL_CROSS_MULTIARCH}/pkgconfig:${CIRVEL_CROSS_SYSROOT}/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CIRVEL_CROSS_SYSROOT})
  # qemu-user looks for every path in the root first, the loader and the
  # libraries included, in the tests and in the programs they start.
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env QEMU_LD_PREFIX=${CIRVEL_CROSS_SYSROOT})
endif()
