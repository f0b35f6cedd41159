#!/bin/sh
# Runs a test program on a virtual X display of its own with a window manager (openbox) running,
# as on a user's desktop: starts Xvfb on a free display, waits for it, starts openbox, waits until
# it manages the screen, runs the program, then stops both. Exits with the program's status.
# PIXLOR_WM_SCREEN gives the screen's size and depth (1920x1080x24 unless set).
# When many start at once a display can be lost between Xvfb and openbox (openbox cannot open
# it); the pair is then started again on another display, up to three times.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixlor-wm.XXXXXX") || exit 1
xvfb=
wm=
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  wm=
  xvfb=
}
finish() {
  stop
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Starts Xvfb (it picks a free display itself and writes its number to the descriptor given) and
# openbox on it; fails with their logs in $dir when either does not come up.
start() {
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${PIXLOR_WM_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb=$!
  i=0
  while [ ! -s "$dir/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
      echo "Xvfb did not start" >"$dir/why"; return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY

  HOME="$dir" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  wm=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$wm" 2>/dev/null; then
      echo "openbox did not start on $DISPLAY" >"$dir/why"; return 1
    fi
    sleep 0.1
  done
}

tries=0
until start; do
  tries=$((tries + 1))
  if [ $tries -ge 3 ]; then
    cat "$dir/why" >&2
    echo "--- Xvfb:" >&2; cat "$dir/xvfb.log" >&2
    [ -f "$dir/openbox.log" ] && { echo "--- openbox:" >&2; cat "$dir/openbox.log" >&2; }
    exit 1
  fi
  stop
done

"$@"
rc=$?
exit $rc
