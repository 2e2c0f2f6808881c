# Sourced by the screenshot scripts: start_xvfb SCREEN starts a virtual X display (SCREEN as
# WIDTHxHEIGHTxDEPTH) on a display number no other server holds, waits until it is ready and
# exports DISPLAY; its process id is in $xvfb. Several scripts may run side by side.
start_xvfb() {
    local number
    number=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [[ -s "$number" ]] && break
        sleep 0.1
    done
    if [[ ! -s "$number" ]]; then
        rm -f "$number"
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$number")
    export DISPLAY
    rm -f "$number"
}
