#!/usr/bin/env bash
# ./cirvel cross ARCH: builds everything for arm64, i386 or s390x with
# Debian's cross compiler (the toolchain files of cmake/toolchains/) into
# build-cross-ARCH/, and runs the tests there, under qemu-user where this
# machine does not run the architecture's programs itself.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/packages.sh
. "$root/scripts/packages.sh"
jobs=${CIRVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
arch=${1:-}
machine=$(dpkg --print-architecture)

# The GNU type of the architecture's cross compiler, and the processor
# qemu-user emulates for its programs, none where this machine runs them.
case $arch in
  arm64) triplet=aarch64-linux-gnu emulator=qemu-aarch64 ;;
  i386) triplet=i686-linux-gnu emulator=qemu-i386 ;;
  s390x) triplet=s390x-linux-gnu emulator=qemu-s390x ;;
  *) say "usage: ./cirvel cross arm64|i386|s390x"; exit 2 ;;
esac
if [ "$arch" = "$machine" ]; then
  say "this machine is $machine: ./cirvel test builds for it"
  exit 2
fi
if [ "$arch" = i386 ] && [ "$machine" = amd64 ]; then emulator=; fi

# A library installed for two architectures is the same version in both, so
# the archive must have the architecture's build of each version installed
# here; an archive that has stopped building updates for it (a security
# archive under long-term support serves fewer architectures), or that has
# moved on past the versions installed here, does not.
same_versions_to_be_had() {
  local p installed candidate missing=()
  if can_be_root; then as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null; fi
  for p in libc6 libstdc++6 "${libraries[@]}"; do
    installed=$(dpkg-query -W -f='${Version}' "$p:$machine" 2>/dev/null) || continue
    [ -n "$installed" ] || continue
    candidate=$(apt-cache policy "$p:$arch" | sed -n 's/^  Candidate: //p')
    [ "$candidate" = "$installed" ] || missing+=("$p $installed (the archive has ${candidate:-none} for $arch)")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "the archive has no $arch build of these versions installed here, so the $arch libraries cannot be installed beside them:"
  printf '  %s\n' "${missing[@]}" >&2
  return 1
}

# Without them, the architecture's development packages and what they
# depend on are unpacked into a folder of their own, which the compiler
# takes as its system root and the programs their loader and libraries
# from (cmake/toolchains/debian-cross.cmake). dpkg knows nothing of them
# there, so the package cannot be built: its dependencies are read from
# dpkg's records.
unpack_sysroot() {
  local suite gcc include
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  sysroot=$root/build-cross-$arch/sysroot
  gcc=$("$triplet-g++" -dumpversion | cut -d. -f1)
  # libc-bin brings the C.UTF-8 locale as the architecture's C library
  # reads it: a big-endian one cannot read this machine's.
  include="libc6-dev,libc-bin,libstdc++-$gcc-dev,$(IFS=,; echo "${libraries[*]}")"
  [ "$(cat "$sysroot.packages" 2>/dev/null)" = "$suite $include" ] && return 0
  say "unpacking the $arch packages of $suite into $sysroot"
  rm -rf "$sysroot" "$sysroot.packages"
  mkdir -p "$(dirname "$sysroot")"
  mmdebstrap --quiet --variant=extract --architectures="$arch" --include="$include" \
    "$suite" "$sysroot" </dev/null
  # qemu-user looks for every path in the root first: its own device
  # files there would stand in for the machine's (no pseudo-terminals).
  rm -rf "${sysroot:?}/dev"
  echo "$suite $include" > "$sysroot.packages"
}

# qemu-user registered for the architecture's programs, also for those that
# the tests start.
enable_emulator() {
  local binfmt=/proc/sys/fs/binfmt_misc
  # Containers start without the kernel's binfmt_misc file system, and
  # without the service that would enable the emulators.
  if [ ! -e "$binfmt/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$binfmt" ||
      { say "could not mount $binfmt, so $arch programs cannot run here"; exit 1; }
  fi
  if ! grep -qx enabled "$binfmt/$emulator" 2>/dev/null; then
    as_root update-binfmts --enable "$emulator" ||
      { say "update-binfmts could not enable $emulator"; exit 1; }
  fi
}

install_missing_packages
# Read whole first: grep -q leaving the pipe early would fail it.
foreign=$(dpkg --print-foreign-architectures)
if ! grep -qx "$arch" <<<"$foreign"; then
  can_be_root || { say "adding the architecture $arch needs root or sudo"; exit 1; }
  say "adding the architecture $arch to dpkg"
  as_root dpkg --add-architecture "$arch"
fi
compiler=("g++-$triplet")
[ -n "$emulator" ] && compiler+=(qemu-user-static binfmt-support)
install_packages "${compiler[@]}"
sysroot=
if same_versions_to_be_had; then
  install_packages "pkgconf:$arch" "${libraries[@]/%/:$arch}"
else
  say "so they are unpacked into a root of their own instead, where no package can be built from them"
  install_packages mmdebstrap
  unpack_sysroot
fi
[ -z "$emulator" ] || enable_emulator

# Configured afresh, as the build may move between the architecture's
# packages and a root of them.
cd "$root"
cmake --preset "cross-$arch" --fresh -DCIRVEL_CROSS_SYSROOT="$sysroot" >/dev/null
cmake --build --preset "cross-$arch" --parallel "$jobs"
say "all tests, built for $arch${emulator:+ and run under $emulator}${sysroot:+ with the libraries of $sysroot}"
status=0
ctest --preset "cross-$arch" --parallel "$jobs" || status=$?
# What cannot be tested here, as each skipped test says it (if any).
{ grep -h -A1 ': Skipped$' "build-cross-$arch/Testing/Temporary/LastTest.log" 2>/dev/null |
    grep -v -e ': Skipped$' -e '^--$' | sort -u |
    while read -r reason; do say "skipped: $reason"; done; } || true
exit $status
