# Sourced by the test stages that run Windows programs: a throw-away 64-bit Wine prefix for this
# shell, removed (its server stopped) when the shell exits. No display: the null graphics driver
# gives windows and message boxes without one, and the tests see and dismiss every message box.
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
WINEPREFIX=$(mktemp -d)
remove_wine_prefix() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap remove_wine_prefix EXIT
export WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
wine_boot_prefix "$WINEPREFIX"
"$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -w
