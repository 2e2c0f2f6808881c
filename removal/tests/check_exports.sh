#!/usr/bin/env bash
# Usage: check_exports.sh OBJDUMP LIBRARY EXPECTED-LIST
# Fails unless the library's export names are exactly the expected list (one name a line).
set -euo pipefail
objdump=$1 library=$2 expected=$3

actual=$("$objdump" -p "$library" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort)
if ! diff <(grep -v '^#' "$expected" | sort) <(echo "$actual"); then
    echo "$library: export names differ from $expected (< expected, > built)" >&2
    exit 1
fi
