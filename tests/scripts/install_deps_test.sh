#!/usr/bin/env bash
# The two package sets of scripts/install-deps.sh, seen through its own
# interface (--print, --dry-run) and through run.sh --dry-run; nothing is
# installed and nothing of the machine changes:
#   - the run set holds no package of the test tools (a table below), the test
#     set holds each of them, and the two sets share no package;
#   - on a machine that has none of them, run.sh would install the run set
#     alone, says first in one line how many are missing and, when not root,
#     that it asks for sudo, then after the lists' update how many packages
#     apt installs (as apt works it out), and never adds an architecture to
#     dpkg, even where 32-bit code runs;
#   - the test set brings wine32 and the i386 architecture on an amd64 machine
#     that runs 32-bit code, and neither where it does not; it brings the
#     ARM cross builds' packages and the arm64 and armhf architectures on
#     amd64 either way.
# Stubs of dpkg, dpkg-query, apt-get, sudo and id stand in for the machine:
# every package is missing, and each call that would change something is
# logged and fails, so a command that is run instead of printed shows.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deps=$root/scripts/install-deps.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
}

# --- The stub machine: amd64, nothing installed, no foreign architecture ---

stubs=$work/bin
log=$work/calls.log
mkdir "$stubs"
: >"$log"
cat >"$stubs/dpkg" <<'EOF'
#!/usr/bin/env bash
case $* in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) ;;
  *) echo "dpkg $*" >>"$STUB_LOG"; exit 1 ;;
esac
EOF
# dpkg-query -W -f FORMAT NAME: the packages listed in $STUB_INSTALLED (one
# binary:Package a line; none when unset) that NAME matches, as dpkg-query
# matches them: a name without an architecture matches every architecture's.
# FORMAT may hold ${binary:Package}, ${Architecture} and ${Status}.
cat >"$stubs/dpkg-query" <<'EOF'
#!/usr/bin/env bash
format=${*: -2:1} name=${*: -1} found=1
format=${format#-f=}
while read -r package; do
  if [[ $package == "$name" || ($name != *:* && $package == "$name":*) ]]; then
    arch=all
    [[ $package != *:* ]] || arch=${package##*:}
    line=${format//'${binary:Package}'/$package}
    line=${line//'${Architecture}'/$arch}
    printf '%b' "${line//'${Status}'/install ok installed}"
    found=0
  fi
done < <(cat "${STUB_INSTALLED:-/dev/null}")
((found == 0)) || echo "dpkg-query: no packages found matching $name" >&2
exit $found
EOF
# apt-get -s (simulate) installs each package asked for and two more.
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
if [[ " $* " == *" -s "* ]]; then
  for p in "$@"; do [[ $p == -* || $p == install ]] || echo "Inst $p (1.0 Debian:12)"; done
  echo "Inst dependency-a (1.0 Debian:12)"
  echo "Inst dependency-b (1.0 Debian:12)"
  exit 0
fi
echo "apt-get $*" >>"$STUB_LOG"
exit 1
EOF
cat >"$stubs/sudo" <<'EOF'
#!/usr/bin/env bash
echo "sudo $*" >>"$STUB_LOG"
exit 1
EOF
cat >"$stubs/id" <<'EOF'
#!/usr/bin/env bash
if [[ $* == -u ]]; then echo "$STUB_UID"; else exec /usr/bin/id "$@"; fi
EOF
chmod +x "$stubs"/*

# --- The sets as --print gives them ---------------------------------------

run_set=$(bash "$deps" --print run) || fail "--print run failed"
test_set=$(PATH=$stubs:$PATH LUMORA_I686_RUNS=yes bash "$deps" --print test) || fail "--print test failed"
[[ -n $run_set && -n $test_set ]] || fail "a set is empty"

# The test tools, each as a pattern of its package names.
tools=(
  "wine:^(lib)?wine"
  "mingw-w64:mingw-w64"
  "NSIS:^nsis"
  "lintian:^lintian$"
  "XScreenSaver:^xscreensaver"
  "Weston:weston"
  "mate-screensaver:^mate-screensaver$"
  "xsecurelock:^xsecurelock$"
  "appstreamcli:^appstream$"
  "Xwayland:^xwayland$"
  "Xephyr:^xserver-xephyr$"
  "Mutter:^mutter$"
  "KWin:^kwin-wayland$"
  "sway:^sway$"
  "clang:clang"
  "GoogleTest:^(googletest|libgtest-dev|libgmock-dev)$"
  "Benchmark:^libbenchmark"
  "the i386 architecture::i386$"
  "the arm64 cross compiler:^g\+\+-aarch64-linux-gnu$"
  "the armhf cross compiler:^g\+\+-arm-linux-gnueabihf$"
  "qemu:^qemu-user$"
  "the arm64 architecture::arm64$"
  "the armhf architecture::armhf$"
  "the lint tools:^(clang-format|clang-tidy|shellcheck|python3)$"
  "git:^git$"
)
for entry in "${tools[@]}"; do
  name=${entry%%:*}
  pattern=${entry#*:}
  if in_run=$(grep -E "$pattern" <<<"$run_set"); then
    fail "the run set holds $name: $(tr '\n' ' ' <<<"$in_run")"
  elif ! grep -qE "$pattern" <<<"$test_set"; then
    fail "the test set lacks $name"
  else
    pass "$name: in the test set only"
  fi
done
if shared=$(comm -12 <(sort <<<"$run_set") <(sort <<<"$test_set")) && [[ -n $shared ]]; then
  fail "packages in both sets: $(tr '\n' ' ' <<<"$shared")"
else
  pass "the two sets share no package"
fi
if bash "$deps" --print 2>/dev/null || bash "$deps" --print all 2>/dev/null; then
  fail "--print without a known set succeeded"
fi

# --- What would be run there ---------------------------------------------


# dry_run LABEL UID I686 COMMAND...: runs COMMAND on the stub machine; sets
# OUT to what it printed.
dry_run() {
  local label=$1 uid=$2 i686=$3
  shift 3
  OUT=$(PATH=$stubs:$PATH STUB_LOG=$log STUB_UID=$uid LUMORA_I686_RUNS=$i686 "$@" 2>&1) ||
    fail "$label: exited with status $?: $OUT"
  if [[ -s $log ]]; then
    fail "$label: ran instead of printing: $(tr '\n' ';' <"$log")"
    : >"$log"
  fi
}

# installed_by: the packages of the apt-get install command in OUT.
installed_by() {
  sed -n 's/.*would run:.* apt-get install .*--no-install-recommends //p' <<<"$OUT" | tr ' ' '\n' | sort
}

# Each case: label, command, uid, whether 32-bit code runs, the set it must
# install, whether it asks for sudo, whether it adds i386, the architectures
# it adds to dpkg.
cases=(
  "run.sh, not root, 32-bit code runs|run|1000|yes|run|sudo|no-i386|"
  "run.sh as root, 32-bit code runs|run|0|yes|run|root|no-i386|"
  "test set, not root, 32-bit code runs|test|1000|yes|both|sudo|i386|i386 arm64 armhf"
  "test set as root, no 32-bit code|test|0|no|both|root|no-i386|arm64 armhf"
)
for c in "${cases[@]}"; do
  IFS='|' read -r label which uid i686 expect_set expect_sudo expect_i386 expect_archs <<<"$c"
  if [[ $which == run ]]; then
    dry_run "$label" "$uid" "$i686" bash "$root/scripts/run.sh" --dry-run
  else
    dry_run "$label" "$uid" "$i686" bash "$deps" --dry-run test
  fi
  if [[ $expect_set == run ]]; then
    want=$(sort <<<"$run_set")
  elif [[ $expect_i386 == i386 ]]; then
    want=$(sort <<<"$run_set"$'\n'"$test_set")
  else
    want=$(sort <<<"$run_set"$'\n'"$(grep -v ':i386$' <<<"$test_set")")
  fi
  got=$(installed_by)
  if [[ $got != "$want" ]]; then
    fail "$label: installs other packages than its sets: $(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
  else
    pass "$label: installs exactly its sets"
  fi
  # The first line: how many of the sets' packages are missing, and sudo.
  first=$(grep -m1 '^install-deps: [0-9]* of the ' <<<"$OUT" || true)
  missing=$(wc -l <<<"$want")
  if [[ $first != "install-deps: $missing of the $missing packages of the "*" are missing"* ]]; then
    fail "$label: the first line does not say that all $missing are missing: '$first'"
  elif [[ $expect_sudo == sudo && $first != *"asks for sudo"* ]]; then
    fail "$label: the first line does not say it asks for sudo: '$first'"
  elif [[ $expect_sudo == root && $first == *sudo* ]]; then
    fail "$label: speaks of sudo as root: '$first'"
  else
    pass "$label: says first: $first"
  fi
  # After the update and before the install: the count apt gives (the
  # packages and the stub's two dependencies).
  counted=$(grep -n 'installing [0-9]* packages' <<<"$OUT" | head -n 1 || true)
  updated=$(grep -n 'would run:.* apt-get update' <<<"$OUT" | cut -d: -f1 | head -n 1)
  installed=$(grep -n 'would run:.* apt-get install' <<<"$OUT" | cut -d: -f1 | head -n 1)
  if [[ $counted != *" installing $((missing + 2)) packages"* ]]; then
    fail "$label: no line gives apt's count of $((missing + 2)) packages: '$counted'"
  elif ! ((${updated:-0} < ${counted%%:*} && ${counted%%:*} < ${installed:-0})); then
    fail "$label: the count is not between the update and the install: $(tr '\n' ';' <<<"$OUT")"
  else
    pass "$label: after the update: ${counted#*:}"
  fi
  if [[ $expect_sudo == sudo ]] && grep 'install-deps: would run:' <<<"$OUT" | grep -qv 'would run: sudo '; then
    fail "$label: a command without sudo: $(grep 'install-deps: would run:' <<<"$OUT" | grep -v 'would run: sudo ' | head -n 1)"
  fi
  adds=$(sed -n 's/.*would run:.*dpkg --add-architecture //p' <<<"$OUT" | tr '\n' ' ' | sed 's/ $//')
  if [[ $adds != "$expect_archs" ]]; then
    fail "$label: adds the architectures '$adds', not '$expect_archs'"
  elif [[ $which == test && $i686 == no && $OUT != *"skips the i686 runs"* ]]; then
    fail "$label: does not say that the i686 runs are skipped"
  else
    pass "$label: adds ${adds:-no architecture}"
  fi
done

# A machine with everything but the amd64 Qt, whose arm64 twin is there: the
# twin of the same name does not count for the machine's own.
installed=$work/installed
{
  grep -vx qt6-base-dev <<<"$run_set" | sed 's/$/:amd64/'
  grep -v ':' <<<"$test_set" | sed 's/$/:amd64/'
  grep ':' <<<"$test_set"
} >"$installed"
STUB_INSTALLED=$installed dry_run "only the arm64 Qt" 0 yes bash "$deps" --dry-run test
if [[ $(installed_by) == qt6-base-dev ]]; then
  pass "only the arm64 Qt: installs exactly qt6-base-dev"
else
  fail "only the arm64 Qt: installs '$(installed_by | tr '\n' ' ')', not qt6-base-dev: $OUT"
fi

if ((failures)); then
  echo "install-deps test: $failures check(s) failed"
  exit 1
fi
echo "install-deps test: all checks passed"
