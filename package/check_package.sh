#!/bin/sh
# check_package.sh BUILD SOURCE CPACK: builds the Debian package from the
# build folder BUILD, unpacks it into a folder of its own and checks what it
# holds: the control fields, the file list, the copyright file and the
# changelog, Cirvel1 run from it on a script of keys against the expected
# report, and the manual pages; and, where lintian is installed, that
# lintian finds no error or warning and none of the hardening it asks for
# missing. Exits 77, "skipped", where the Debian tools are missing.
set -u
build=$1 source=$2 cpack=$3

for tool in dpkg-deb dpkg-shlibdeps file gzip; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cirvel-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

# ctest runs tests side by side: the package is made in this test's folder.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { ls -l "$work/out"; echo "FAILED: not one .deb"; exit 1; }
deb=$1
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = cirvel ] || fail "Package is '$(field Package)'"
maintainer=$(field Maintainer)
case $maintainer in
  ?*" <"?*@?*">") ;;
  *) fail "Maintainer is '$maintainer', not 'Name <address>'" ;;
esac
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libsdl2 libchafa libpng; do
  case ", $depends" in
    *", $library"*) ;;
    *) fail "Depends does not name $library" ;;
  esac
done
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -gt 2 ] || fail "Description has no long part: $description"

dpkg-deb -x "$deb" "$work/root" || { echo "FAILED: dpkg-deb -x"; exit 1; }

# The architecture is the programs' own, which a cross build does not share
# with this machine.
program=$(file -b "$work/root/usr/bin/Cirvel1")
case $program in
  *x86-64*) architecture=amd64 ;;
  *"Intel 80386"*) architecture=i386 ;;
  *aarch64*) architecture=arm64 ;;
  *"IBM S/390"*) architecture=s390x ;;
  *) architecture=$(dpkg --print-architecture) ;;
esac
[ "$(field Architecture)" = "$architecture" ] ||
  fail "Architecture is '$(field Architecture)' for programs that are $program"
(cd "$work/root" && find . ! -type d | sort) > "$work/files"
cat > "$work/expected-files" <<'LIST'
./usr/bin/Cirvel1
./usr/bin/Cirvel2
./usr/bin/Cirvel3
./usr/bin/Cirvel4
./usr/bin/Cirvel5
./usr/share/doc/cirvel/changelog.Debian.gz
./usr/share/doc/cirvel/copyright
./usr/share/lintian/overrides/cirvel
./usr/share/man/man1/Cirvel1.1.gz
./usr/share/man/man1/Cirvel2.1.gz
./usr/share/man/man1/Cirvel3.1.gz
./usr/share/man/man1/Cirvel4.1.gz
./usr/share/man/man1/Cirvel5.1.gz
LIST
diff -u "$work/expected-files" "$work/files" || fail "file list"
for program in Cirvel1 Cirvel2 Cirvel3 Cirvel4 Cirvel5; do
  [ -x "$work/root/usr/bin/$program" ] || fail "$program is not executable"
done

# The copyright file in Debian's machine-readable form, with LICENSE's
# notice and, as its licence paragraph, LICENSE's text.
copyright=$work/root/usr/share/doc/cirvel/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright is not in the machine-readable format: $(head -n 1 "$copyright")"
notice=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qx "Copyright: $notice" "$copyright" || fail "copyright does not give the notice '$notice'"
sed -n '/^Copyright (c) /,$p' "$source/LICENSE" | sed '1,2d' > "$work/licence-text"
sed -n '/^License: Expat$/,$p' "$copyright" | sed -e '1d' -e 's/^ //' -e 's/^\.$//' > "$work/copyright-text"
diff -u "$work/licence-text" "$work/copyright-text" || fail "copyright's licence is not LICENSE's text"

# The changelog's latest entry is this version's, by the package's
# maintainer.
version=$(field Version)
changelog=$(gzip -dc "$work/root/usr/share/doc/cirvel/changelog.Debian.gz")
printf '%s\n' "$changelog" | head -n 1 | grep -q "^cirvel ($version) " ||
  fail "changelog does not begin with $version: $(printf '%s\n' "$changelog" | head -n 1)"
printf '%s\n' "$changelog" | grep -m 1 '^ -- ' | grep -qF -- " -- $maintainer  " ||
  fail "changelog's entry is not by $maintainer"

# The unpacked program, on the same script as the piped report test.
data=$source/tests/data
"$work/root/usr/bin/Cirvel1" < "$data/report_cirvel1_keys.txt" > "$work/report.txt" 2> "$work/errors.txt"
code=$?
[ $code -eq 0 ] || fail "Cirvel1 from the package exited with $code: $(cat "$work/errors.txt")"
[ -s "$work/errors.txt" ] && fail "Cirvel1 from the package wrote errors: $(cat "$work/errors.txt")"
cmp -s "$data/report_cirvel1_expected.txt" "$work/report.txt" ||
  { diff "$data/report_cirvel1_expected.txt" "$work/report.txt" | head -20; fail "Cirvel1's report"; }

sh "$source/man/lint_man_pages.sh" "$work"/root/usr/share/man/man1/*.1.gz
case $? in
  0) ;;
  77) echo "manual pages not rendered: groff is not installed" ;;
  *) fail "manual pages" ;;
esac

if command -v lintian >/dev/null 2>&1; then
  # Hardening and the sections left in are told only as information.
  if ! lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt"
    fail "lintian found errors or warnings"
  elif grep -E "hardening-|binary-has-unneeded-section" "$work/lintian.txt"; then
    fail "lintian finds the programs unhardened or with unneeded sections"
  else
    echo "lintian: no error or warning, the programs hardened"
  fi
else
  echo "lintian is not installed: the package is not checked by it"
fi

[ $status -eq 0 ] && echo "package checked"
exit $status
