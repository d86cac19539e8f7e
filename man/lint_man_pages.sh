#!/bin/sh
# lint_man_pages.sh PAGE...: renders each manual page with every warning on
# (groff, and mandoc's checker where it is installed) and fails on any
# message. A page may be gzipped. Exits 77, "skipped", without groff.
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
status=0
for page in "$@"; do
  case $page in
    *.gz) text() { gzip -dc "$page"; } ;;
    *) text() { cat "$page"; } ;;
  esac
  [ -s "$page" ] || { echo "$page: missing or empty"; status=1; continue; }
  messages=$(text | groff -man -ww -z 2>&1) || status=1
  [ -z "$messages" ] || { printf '%s: groff:\n%s\n' "$page" "$messages"; status=1; }
  if command -v mandoc >/dev/null 2>&1; then
    messages=$(text | mandoc -Tlint -W warning 2>&1) || status=1
    [ -z "$messages" ] || { printf '%s: mandoc:\n%s\n' "$page" "$messages"; status=1; }
  fi
done
exit $status
