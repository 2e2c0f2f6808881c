#!/usr/bin/env bash
# Usage: installation_calls_test.sh WINE64 DRVSETUP
# What drvsetup hands to the installation functions, read from Wine's trace of SetupAPI: the INF's
# full path (the functions take no other), however the path was given, and the copy style 0x200
# with which an INF is staged. Wine writes its trace to the process's own error output, which a
# Windows test program cannot catch from a child it starts; so this test runs drvsetup from here.
set -euo pipefail
wine64=$1 drvsetup=$2

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/sub"
# Wine sees this machine's root as drive Z:; the trace doubles each backslash.
traced="Z:${folder//\//\\\\}"

# A package that installs a device without a service for the id. The node that the root-device
# branch registers stays in the test's throw-away prefix; no other test counts its id.
inf() {
    printf '%s\r\n' '[Version]' 'Signature="$WINDOWS NT$"' 'Class=Mouse' \
        'ClassGuid={4D36E96F-E325-11CE-BFC1-08002BE10318}' 'Provider=Orvanta' \
        'DriverVer=01/01/2024,1.0.0.0' '[Manufacturer]' 'Orvanta=Models' '[Models]' \
        "Serial touch frame=Touch_Install, $1" '[Touch_Install]' '[Touch_Install.Services]' \
        'AddService=,2'
}
inf 'ORV\WineTracedTouch' >"$folder/touch.inf"
inf 'ORV\WineTracedTouch' >"$folder/sub/touch.inf"
inf usb >"$folder/usbtouch.inf"

# The trace lines of one function from one run of drvsetup in the folder.
calls_to() {
    local function=$1
    shift
    (cd "$folder" && WINEDEBUG=trace+setupapi "$wine64" "$drvsetup" "$@" 2>&1 >/dev/null) |
        grep -a ":trace:setupapi:$function " || true
}

failures=0
expect() {
    local what=$1 calls=$2 wanted=$3
    if grep -qF -- "$wanted" <<<"$calls"; then
        echo "ok: $what"
    else
        echo "FAILED: $what: no call with $wanted in:" >&2
        echo "${calls:-(no call)}" >&2
        failures=$((failures + 1))
    fi
}

for given in 'touch.inf' 'sub\touch.inf' '.\sub\..\touch.inf'; do
    case $given in
        sub*) full="$traced\\\\sub\\\\touch.inf" ;;
        *) full="$traced\\\\touch.inf" ;;
    esac
    expect "the driver update gets $given as a full path" \
        "$(calls_to UpdateDriverForPlugAndPlayDevicesW "$given")" "inf_path L\"$full\","
done
expect "the INF is staged from its full path with copy style 0x200" \
    "$(calls_to SetupCopyOEMInfW usbtouch.inf usb)" "L\"$traced\\\\usbtouch.inf\", (null), 1, 512,"

echo "$((4 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
