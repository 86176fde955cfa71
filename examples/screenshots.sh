#!/bin/bash
# Remakes the screenshots of README.md: runs Kraneol under Xvfb and openbox over a database that
# holds survey.txt, clicks its buttons with xdotool and takes the windows with ImageMagick.
# Needs xvfb, openbox, xdotool and imagemagick. Usage: examples/screenshots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
export HOME=$work/home DISPLAY=:77 LC_ALL=C.UTF-8
mkdir -p "$HOME"
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT

"$build/src/batch/kraneol-batch" --db "$HOME/Kelmaro/quelt" open "$here/survey.txt" write >/dev/null
Xvfb :77 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/src/ui/kraneol" >/dev/null 2>&1 &
pids+=($!)
sleep 2

main=$(xdotool search --name "Кранеоль" | head -1)
# Centre of a control of the main window: its left, top, width and height in the client area,
# below the menu bar.
click() {
    xdotool windowactivate --sync "$main" mousemove --window "$main" $(($1 + $3 / 2)) \
        $((21 + $2 + $4 / 2)) click 1
    sleep 1.5
}
# shot NAME OUT: the window with its frame, 256 colours.
shot() {
    local id
    id=$(xdotool search --name "$1" | head -1)
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "X="$4} /Absolute upper-left Y/{print "Y="$4}
        /Width:/{print "W="$2} /Height:/{print "H="$2}')"
    import -window root "$work/root.png"
    convert "$work/root.png" -crop $((W + 4))x$((H + 24))+$((X - 2))+$((Y - 22)) +repage \
        -colors 256 "PNG8:$2"
}

click 248 4 81 25  # РазностьМПЗ
shot "Кранеоль" "$here/main-differences.png"
click 332 4 33 25  # Отчет
shot "Кранеоль" "$here/main-report.png"
click 508 4 45 25  # Расчет
shot "Кранеоль" "$here/main-correction.png"

# Меню, then its third item with the keyboard.
xdotool windowactivate --sync "$main" mousemove --window "$main" 22 10 click 1
sleep 1
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/{print "X="$4} /Absolute upper-left Y/{print "Y="$4}')"
import -window root "$work/root.png"
convert "$work/root.png" -crop 230x100+$((X - 2))+$((Y - 2)) +repage -colors 256 \
    "PNG8:$here/menu.png"
xdotool key Down Down Down Return
sleep 2
shot "График вариации" "$here/plot-window.png"

LC_ALL=C "$build/src/batch/kraneol-batch" --db "$work/db" open "$here/survey.txt" write \
    differences correct plot "$work/variation.png" >/dev/null
convert "$work/variation.png" -colors 256 "PNG8:$here/variation.png"
ls -l "$here"/*.png
