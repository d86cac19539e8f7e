#!/bin/sh
# check_package.sh BUILD SOURCE CPACK: builds the Debian package from the
# build folder BUILD, unpacks it into a folder of its own and checks what it
# holds: the control fields, the file list, the licence, Cirvel1 run from it
# on a script of keys against the expected report, and the manual pages.
# Exits 77, "skipped", where the Debian tools are missing.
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
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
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
(cd "$work/root" && find . ! -type d | sort) > "$work/files"
cat > "$work/expected-files" <<'LIST'
./usr/bin/Cirvel1
./usr/bin/Cirvel2
./usr/bin/Cirvel3
./usr/bin/Cirvel4
./usr/bin/Cirvel5
./usr/share/doc/cirvel/copyright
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
cmp -s "$source/LICENSE" "$work/root/usr/share/doc/cirvel/copyright" || fail "copyright is not the licence"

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

[ $status -eq 0 ] && echo "package checked"
exit $status
