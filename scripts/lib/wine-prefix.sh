# Sourced by the test stages that run Windows programs: a throw-away 64-bit Wine prefix for this
# shell, removed (its server stopped) when the shell exits. No Mono or Gecko: Wine would try to
# download them. No display: the null graphics driver gives windows and message boxes without
# one, and the tests see and dismiss every message box.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver="$(dirname "$wine64")/wineserver"
WINEPREFIX=$(mktemp -d)
remove_wine_prefix() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap remove_wine_prefix EXIT
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$wine64" wineboot --init >/dev/null 2>&1
"$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -w
