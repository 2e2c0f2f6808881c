# Sourced by the scripts that run Windows programs under wine64: where wine64 and its server are,
# the environment they run in, and wine_boot_prefix, which makes an empty folder a booted 64-bit
# Wine prefix. No Mono or Gecko: Wine would try to download them.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver="$(dirname "$wine64")/wineserver"
export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Boots a prefix into the empty folder $1, without a display, in this shell's locale (a prefix
# keeps some settings of the locale it was booted in, such as the captions' font). Booting keeps
# wine64 busy for several seconds, so within one run of scripts/test (which names a folder of its
# own in ORV_TEST_RUN_DIR) the first script to ask boots one prefix of its locale there, and every
# prefix of that locale is a copy of it; the copies share nothing (each has its own server).
wine_boot_prefix() {
    local dir=$1
    if [[ -z "${ORV_TEST_RUN_DIR:-}" ]]; then
        wine_boot_into "$dir"
        return
    fi
    local booted="$ORV_TEST_RUN_DIR/wine-prefix-${LC_ALL:-${LANG:-C}}"
    (
        flock 9
        if [[ ! -f "$booted.done" ]]; then
            rm -rf "$booted"
            mkdir -p "$booted"
            wine_boot_into "$booted"
            touch "$booted.done"
        fi
    ) 9>"$booted.lock"
    cp -a "$booted/." "$dir/"
}

wine_boot_into() {
    WINEPREFIX=$1 env -u DISPLAY -u WAYLAND_DISPLAY "$wine64" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$1 "$wineserver" -w
}
