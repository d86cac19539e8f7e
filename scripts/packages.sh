# shellcheck shell=bash
# The Debian packages the project builds, tests and runs with, and how they
# are installed; sourced by ./cirvel and scripts/cross.sh.

# The tools, and the libraries, which a cross build needs again for its
# architecture.
tools=(cmake ninja-build g++ pkg-config clang clang-tidy iwyu groff-base mandoc dpkg-dev file lintian)
libraries=(
  libgtest-dev libbenchmark-dev
  libsdl2-dev libchafa-dev libglib2.0-dev libpng-dev libvterm-dev libncurses-dev libdeflate-dev
)
packages=("${tools[@]}" "${libraries[@]}")

# What the web page is built, served and tested with: emscripten, Node.js
# and npm for xterm.js and puppeteer-core, and Chromium and Firefox ESR for
# its tests.
# shellcheck disable=SC2034 # ./cirvel's
web_packages=(emscripten nodejs)
# shellcheck disable=SC2034 # ./cirvel's
web_test_packages=(chromium firefox-esr)

say() { printf 'cirvel: %s\n' "$*" >&2; }

can_be_root() { [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; }

# A command that changes the system: as it is in a root shell, else through
# sudo.
as_root() {  # command...
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

install_packages() {  # package...
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing Debian packages: ${missing[*]}"
  if ! can_be_root; then
    say "these packages are missing and neither root nor sudo is available: ${missing[*]}"
    say "install them with: apt-get install ${missing[*]}"
    exit 1
  fi
  if ! { as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } </dev/null; then
    say "could not install: ${missing[*]}"
    say "install them with: apt-get install ${missing[*]}"
    exit 1
  fi
}

# The sanitizer and libFuzzer runtime belongs to one clang version, so it is
# chosen by the clang++ that the sanitized build finds on PATH: by the
# llvm-N folder it resolves to, else by the version it reports.
clang_runtime_package() {
  local compiler version
  compiler=$(command -v clang++) || return 1
  compiler=$(readlink -f "$compiler")
  if [[ $compiler =~ /llvm-([0-9]+)/ ]]; then
    version=${BASH_REMATCH[1]}
  else
    version=$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  fi
  [ -n "$version" ] || return 1
  # A clang that no Debian package installed brings its own runtime.
  dpkg-query -S "$compiler" >/dev/null 2>&1 || return 1
  echo "libclang-rt-$version-dev"
}

install_missing_packages() {
  install_packages "${packages[@]}"
  local runtime
  if runtime=$(clang_runtime_package); then
    install_packages "$runtime"
  fi
}
