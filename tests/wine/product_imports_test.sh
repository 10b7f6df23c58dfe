#!/usr/bin/env bash
# The product's executables import none of the DLLs that bring user32 in
# (shell32, user32, gdi32): each DLL a program loads is attached and
# detached at every thread's start and end, and under Wine user32's detach
# is a round trip to the wine server for every test.
# Usage: product_imports_test.sh OBJDUMP EXECUTABLE...
set -u
objdump=$1
shift
status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ -z "$imports" ]; then
    echo "no imports read from $program"
    status=1
  elif grep -ixE 'shell32\.dll|user32\.dll|gdi32\.dll' <<<"$imports"; then
    echo "$program imports the DLLs above"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "no program imports shell32, user32 or gdi32"
exit "$status"
