#!/usr/bin/env bash
# The clock in a locale whose character set is not UTF-8: two hacks side by
# side in host windows of one size, one in zh_CN.GB18030 and one in
# zh_CN.UTF-8 (both built here with localedef into a folder of the test's own,
# found through LOCPATH: nothing of the system changes), each with the clock
# on and everything else black. Their time texts ("10时51分23秒") must give the
# same pixels: a GB18030 text drawn as if it were UTF-8 shows other
# characters ("ʱ" for "时"). And "时" must be drawn, not left blank: the
# clock's face (Liberation Serif) has no CJK characters, which come from a
# face that has them (fonts-wqy-microhei in the test set). Screenshots:
# clocks-*.png.
set -euo pipefail
export TEST_NAME=clock_locale
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
HOST_WINDOW=$E2E_TOOLS/host_window
require_tool "$HOST_WINDOW"

if ! command -v localedef >/dev/null || [[ ! -e /usr/share/i18n/locales/zh_CN ]] ||
  [[ ! -e /usr/share/i18n/charmaps/GB18030.gz ]]; then
  echo "localedef or the locale sources (Debian's locales) are missing: skipped"
  exit 77
fi
locales=$E2E_TMP/locales
mkdir -p "$locales"
for charset in GB18030 UTF-8; do
  if ! localedef -i zh_CN -f "$charset" "$locales/zh_CN.$charset" >"$E2E_OUT/localedef-$charset.log" 2>&1 &&
    [[ ! -d $locales/zh_CN.$charset ]]; then
    fail "localedef could not build zh_CN.$charset:"
    sed 's/^/    /' "$E2E_OUT/localedef-$charset.log"
    finish
  fi
done
if [[ $(LOCPATH=$locales LC_ALL=zh_CN.GB18030 locale charmap 2>/dev/null) == GB18030 ]]; then
  pass "zh_CN.GB18030 built into $locales"
else
  fail "the locale zh_CN.GB18030 does not load from $locales"
  finish
fi

xvfb_start 1000x300x24
# Both windows 480x300: h = 25, the clock box from x 396 and y 269 to the
# window's corner.
width=480 height=300
h=$((height / 12))
box_x=$((width - (32 * h + 5) / 10 - 4))
box_y=$((height - h - 6))

# host LEFT: a host window at (LEFT, 0); prints its id.
host() {
  local file=$E2E_TMP/host-$1
  : >"$file"
  DISPLAY=$XVFB_DISPLAY "$HOST_WINDOW" "$width" "$height" "$1" 0 >"$file" 2>>"$E2E_OUT/host.log" </dev/null &
  E2E_HELPER_PIDS+=($!)
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -s $file ]] && { cat "$file"; return 0; }
    sleep 0.1
  done
  echo "host_window did not start" >&2
  exit 2
}

pids=()
for spot in "0 GB18030" "500 UTF-8"; do
  read -r left charset <<<"$spot"
  id=$(host "$left")
  (exec "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" LOCPATH="$locales" LC_ALL="zh_CN.$charset" \
    "$LUMORA" --window-id "$id" --clock --no-show-points --no-random-colors \
    --no-random-star-color --line-color black --background-color black --font-color white) \
    </dev/null >"$E2E_OUT/lumora-$charset.log" 2>&1 &
  pids+=($!)
  E2E_HELPER_PIDS+=($!)
done

# clock NAME LEFT: the clock box of the window at LEFT in screenshot NAME,
# as a PPM file of its own; prints its path.
clock() {
  local out=$E2E_OUT/$1-$2.ppm
  convert "$E2E_OUT/$1.png" -crop "$((width - box_x))x$((height - box_y))+$(($2 + box_x))+$box_y" \
    +repage -depth 8 "ppm:$out"
  echo "$out"
}

# The two clocks show the same second in most shots: the texts must then
# be the same pixels. A shot across a change of second is taken again.
same=
for ((try = 1; try <= 20; try++)); do
  sleep 0.3
  shoot "clocks-$try"
  a=$(clock "clocks-$try" 0)
  b=$(clock "clocks-$try" 500)
  if [[ $(convert "$a" -format '%k' info:) -gt 1 ]] && cmp -s "$a" "$b"; then
    same=$try
    break
  fi
done
if [[ -n $same ]]; then
  pass "the clock in zh_CN.GB18030 shows the pixels of the clock in zh_CN.UTF-8 (clocks-$same.png)"
else
  fail "in 20 shots the clock in zh_CN.GB18030 never matched the one in zh_CN.UTF-8 (clocks-20.png)"
fi
# The text starts 2 pixels into the box; its two digits of the hour (half an
# em each, the em 22.6 pixels at this cell) are followed by "时", one em
# wide: its middle, 26 to 40 pixels into the text, is inked.
shot=clocks-${same:-20}
han=$E2E_OUT/$shot-han.ppm
convert "$(clock "$shot" 500)" -crop "15x$h+$((2 + 26))+3" +repage "ppm:$han"
if [[ $(convert "$han" -format '%k' info:) -gt 1 ]]; then
  pass "the clock in zh_CN.UTF-8 draws 时 after the hour ($shot.png)"
else
  fail "the clock in zh_CN.UTF-8 leaves 时 after the hour blank ($shot.png)"
fi
for pid in "${pids[@]}"; do
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
  else
    fail "a hack ended on its own: $(cat "$E2E_OUT"/lumora-*.log)"
  fi
done

finish
