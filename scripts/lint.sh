#!/usr/bin/env bash
# The lint pass: the house rules a compiler does not check.
#
#   format    the C++ of src/, tests/, bench/ and tools/ is laid out as
#             clang-format lays it out (.clang-format)
#   layers    every #include of src/ keeps to the two tables of "The layers"
#             in docs/architecture.md, read from the page itself
#             (scripts/lint/layers.py)
#   shell     shellcheck at warning level over scripts/, .ci/ and the test
#             scripts
#   tidy      clang-tidy's checks of .clang-tidy on the portable code (what a
#             build with LUMORA_BACKEND=none compiles here)
#   settings  data/lumora.xml and the man page data/lumora.6 name every
#             setting of the settings table with its default, as
#             tools/print_settings prints the table
#             (scripts/lint/settings_lists.py)
#
#   lint.sh [PASS...]   runs the passes named, or all of them
#
# Every problem is one line, FILE:LINE: PASS: WHAT, in a fixed order. Exits
# 1 when there is a problem, 2 when a tool is missing (bash
# scripts/install-deps.sh test installs them all).
# The passes run side by side. Their state is kept in BUILD-lint/ (BUILD
# being LUMORA_BUILD_DIR, default build/): the compile database of the
# portable code, and for clang-tidy and shellcheck a mark for every file
# that passed with the same inputs, which are not checked again.
# LUMORA_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
state=$build_dir-lint
jobs=${LUMORA_JOBS:-$(nproc)}
all_passes=(format layers shell tidy settings)

passes=()
for arg in "$@"; do
  case $arg in
    format | layers | shell | tidy | settings) passes+=("$arg") ;;
    -h | --help)
      sed -n '2,29p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "lint.sh: unknown pass '$arg' (${all_passes[*]})" >&2
      exit 2
      ;;
  esac
done
((${#passes[@]} > 0)) || passes=("${all_passes[@]}")

cd "$root"
mkdir -p "$state"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# need TOOL PASS: fails the pass with a line saying what to install when
# TOOL is missing.
need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "lint: $2: $1 not found (bash scripts/install-deps.sh test installs it)" >"$out/$2.missing"
    return 1
  fi
}

# The C++ files of the formatted folders, and the shell scripts, sorted.
cxx_files() {
  find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort
}
shell_files() {
  {
    find scripts tests -type f -name '*.sh'
    [[ -f .ci/run ]] && echo .ci/run
  } | LC_ALL=C sort
}

# mark_key TEXT...: a name for the inputs given, to mark a file that passed.
mark_key() {
  printf '%s\n' "$@" | sha256sum | cut -c1-32
}

pass_format() {
  need clang-format format || return 0
  local files
  mapfile -t files < <(cxx_files)
  printf '%s\0' "${files[@]}" |
    xargs -0 -P "$jobs" -n 16 clang-format --dry-run -Werror 2>&1 |
    sed -n 's/^\([^:]*\):\([0-9]*\):[0-9]*: error: code should be clang-formatted.*/\1:\2/p' |
    LC_ALL=C sort -t: -k1,1 -k2,2n -u |
    awk -F: '{
      print $1 ":" $2 ": format: not laid out as clang-format would (clang-format -i " $1 ")"
    }' >"$out/format.problems" || true
  echo "${#files[@]} files" >"$out/format.summary"
}

pass_layers() {
  need python3 layers || return 0
  python3 scripts/lint/layers.py "$root" >"$out/layers.problems" || true
}

pass_shell() {
  need shellcheck shell || return 0
  local files libraries version marks=$state/shell checked=0
  mapfile -t files < <(shell_files)
  # A script is checked with the files it sources (-x): a change to one of
  # those checks every script again.
  libraries=$(sed -n 's/^ *# shellcheck source=\([^ ]*\).*/\1/p' "${files[@]}" |
    LC_ALL=C sort -u | xargs -r cat | sha256sum)
  version=$(shellcheck --version | sed -n 's/^version: //p')
  mkdir -p "$marks"
  local todo=() keys=() file key
  for file in "${files[@]}"; do
    key=$(mark_key "$version" "$libraries" "$file" "$(sha256sum <"$file")")
    keys+=("$key")
    [[ -e $marks/$key ]] || todo+=("$file" "$marks/$key")
  done
  checked=$((${#todo[@]} / 2))
  if ((checked > 0)); then
    # One file per run: on success its mark is made.
    printf '%s\0' "${todo[@]}" | xargs -0 -P "$jobs" -n 2 bash -c '
      if result=$(shellcheck -x -S warning -f gcc "$1" 2>&1); then touch "$2"; fi
      printf "%s\n" "$result"' _ |
      sed -n 's/^\([^:]*\):\([0-9]*\):[0-9]*: \(error\|warning\): \(.*\)$/\1:\2: shell: \4/p' |
      LC_ALL=C sort -t: -k1,1 -k2,2n -u >"$out/shell.problems" || true
  fi
  forget_other_marks "$marks" "${keys[@]}"
  echo "${#files[@]} scripts, $checked checked, $((${#files[@]} - checked)) unchanged since they passed" \
    >"$out/shell.summary"
}

# forget_other_marks DIR KEY...: removes the marks of DIR that are none of
# KEY, so that the folder holds only what the tree has now.
forget_other_marks() {
  local dir=$1
  shift
  comm -23 <(ls "$dir" | LC_ALL=C sort) <(printf '%s\n' "$@" | LC_ALL=C sort) |
    sed "s|^|$dir/|" | xargs -r rm -f
}

# The portable code configured (LUMORA_BACKEND=none) into BUILD-lint/db, for
# its compile database and the table's printer; configuring again picks up
# new files and costs a fraction of a second. Sets DB_PROBLEM when it fails.
configure_db() {
  local generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  [[ -f $db/CMakeCache.txt ]] && generator=()
  if ! cmake -S "$root" -B "$db" "${generator[@]}" -DLUMORA_BACKEND=none \
    -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF -DLUMORA_WERROR=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$out/db.log" 2>&1; then
    DB_PROBLEM="CMakeLists.txt:1: configuring the portable code into $db failed:
$(sed 's/^/  /' "$out/db.log")"
  fi
}

pass_tidy() {
  need clang-tidy tidy || return 0
  need python3 tidy || return 0
  if [[ -n $DB_PROBLEM ]]; then
    echo "${DB_PROBLEM/#CMakeLists.txt:1:/CMakeLists.txt:1: tidy:}" >"$out/tidy.problems"
    return 0
  fi
  local files=()
  mapfile -t files < <(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].startswith(sys.argv[2] + "/src/"):
        print(entry["file"][len(sys.argv[2]) + 1:])
' "$db/compile_commands.json" "$root" | LC_ALL=C sort -u)
  # What every file's result depends on besides itself: the tool, its
  # checks, the flags and every header it may include.
  local common marks=$state/tidy
  common=$(
    clang-tidy --version
    sha256sum .clang-tidy "$db/compile_commands.json"
    find src "$db/generated" -type f -name '*.h' | LC_ALL=C sort | xargs sha256sum
  )
  common=$(sha256sum <<<"$common")
  mkdir -p "$marks"
  local todo=() keys=() file key
  for file in "${files[@]}"; do
    key=$(mark_key "$common" "$file" "$(sha256sum <"$file")")
    keys+=("$key")
    [[ -e $marks/$key ]] || todo+=("$file" "$marks/$key")
  done
  local checked=$((${#todo[@]} / 2))
  if ((checked > 0)); then
    printf '%s\0' "${todo[@]}" | xargs -0 -P "$jobs" -n 2 bash -c '
      if result=$(clang-tidy -p "$0" --quiet "$1" 2>/dev/null); then touch "$2"; fi
      printf "%s\n" "$result"' "$db" |
      sed -n "s|^$root/||; s/,-warnings-as-errors\\]\$/]/; s/^\\([^:]*\\):\\([0-9]*\\):[0-9]*: \\(error\\|warning\\): \\(.*\\)\$/\\1:\\2: tidy: \\4/p" |
      LC_ALL=C sort -t: -k1,1 -k2,2n -u >"$out/tidy.problems" || true
  fi
  forget_other_marks "$marks" "${keys[@]}"
  echo "${#files[@]} files, $checked checked, $((${#files[@]} - checked)) unchanged since they passed" \
    >"$out/tidy.summary"
}

pass_settings() {
  need python3 settings || return 0
  if [[ -n $DB_PROBLEM ]]; then
    echo "${DB_PROBLEM/#CMakeLists.txt:1:/CMakeLists.txt:1: settings:}" >"$out/settings.problems"
    return 0
  fi
  local printer=$db/print_settings
  if ! cmake --build "$db" --target print_settings >"$out/settings.build" 2>&1; then
    {
      echo "tools/print_settings.cpp:1: settings: building the table's printer failed:"
      sed 's/^/  /' "$out/settings.build"
    } >"$out/settings.problems"
    return 0
  fi
  "$printer" >"$out/settings.table"
  python3 scripts/lint/settings_lists.py "$out/settings.table" "$root" \
    >"$out/settings.problems" 2>&1 || true
  echo "$(wc -l <"$out/settings.table") settings" >"$out/settings.summary"
}

started=$(date +%s%N)
db=$state/db
DB_PROBLEM=
if [[ " ${passes[*]} " == *" tidy "* || " ${passes[*]} " == *" settings "* ]]; then
  if need cmake db; then
    configure_db
  else
    DB_PROBLEM="CMakeLists.txt:1: cmake not found (bash scripts/install-deps.sh test installs it)"
  fi
fi
pids=()
for pass in "${passes[@]}"; do
  "pass_$pass" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || echo "lint: a pass ended with status $? before it finished" >&2
done

status=0
for pass in "${passes[@]}"; do
  if [[ -s $out/$pass.missing ]]; then
    cat "$out/$pass.missing" >&2
    ((status == 1)) || status=2
    continue
  fi
  summary=$(cat "$out/$pass.summary" 2>/dev/null || true)
  if [[ -s $out/$pass.problems ]]; then
    cat "$out/$pass.problems"
    count=$(grep -c '' <"$out/$pass.problems")
    echo "lint: $pass: FAILED, $count problem$( ((count == 1)) || echo s)${summary:+ ($summary)}"
    status=1
  else
    echo "lint: $pass: ok${summary:+ ($summary)}"
  fi
done
echo "lint: $(((($(date +%s%N) - started) / 1000000))) ms"
exit "$status"
