# Debian's cross compiler for one architecture, read by that architecture's
# toolchain file once it has set
#   CMAKE_SYSTEM_PROCESSOR
#   CIRVEL_CROSS_TRIPLET    the compiler's GNU type (i686-linux-gnu)
#   CIRVEL_CROSS_MULTIARCH  the folder of its libraries (i386-linux-gnu)
#   CIRVEL_CROSS_LOADER     the dynamic loader its programs name (native ones)
#   CIRVEL_CROSS_NATIVE     ON where this machine runs its programs itself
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
  if(CIRVEL_CROSS_NATIVE)
    # The kernel starts the programs itself, with the loader they name, so
    # each names the root's (this machine's may be of another libc build);
    # the tests, and the programs they start, find the root's libraries in
    # the library path, where also libpulse's own, in the folder of its run
    # path (a path of this machine, not of the root), are found.
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
      " -Wl,--dynamic-linker=${CIRVEL_CROSS_SYSROOT}${CIRVEL_CROSS_LOADER}")
    set(libraries ${CIRVEL_CROSS_SYSROOT}/lib/${CIRVEL_CROSS_MULTIARCH})
    string(APPEND libraries :${CIRVEL_CROSS_SYSROOT}/usr/lib/${CIRVEL_CROSS_MULTIARCH})
    string(APPEND libraries :${CIRVEL_CROSS_SYSROOT}/usr/lib/${CIRVEL_CROSS_MULTIARCH}/pulseaudio)
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env LD_LIBRARY_PATH=${libraries})
    unset(libraries)
  else()
    # qemu-user looks for every path in the root first, the loader and the
    # libraries included, in the tests and in the programs they start.
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env QEMU_LD_PREFIX=${CIRVEL_CROSS_SYSROOT})
  endif()
endif()
