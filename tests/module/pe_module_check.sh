#!/bin/sh
# A Windows module as a host machine needs it: its export table names the
# given entry points and nothing else, and every DLL it imports from is one
# of the system's own (no compiler runtime such as libstdc++ or
# libwinpthread).
#   pe_module_check.sh OBJDUMP MODULE EXPORT...
set -eu
objdump=$1
module=$2
shift 2
headers=$("$objdump" -p "$module")

exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | LC_ALL=C sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
if [ "$exports" != "$expected" ]; then
  echo "the module exports: $exports" >&2
  echo "it should export:   $expected" >&2
  exit 1
fi

status=0
for dll in $(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | msvcrt.dll | advapi32.dll | shell32.dll | \
      ole32.dll | ws2_32.dll | api-ms-win-*) ;;
    *) echo "the module imports $dll, which Windows does not ship" >&2; status=1 ;;
  esac
done
exit $status
