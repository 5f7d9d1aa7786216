#!/usr/bin/env bash
# scripts/bench --check seen from outside, on fake benchmark programs that
# print ratio lines as the real ones do (the real benchmarks never run here):
# a run whose ratios all meet their goals exits 0; a run with a ratio over a
# "<=" goal or under a ">=" goal exits 1 and names each one that misses, and
# only those; without --check the same misses leave the exit status alone;
# --smoke runs the programs side by side and reports each in its order.
#
#   bench_check.sh [SCRIPT]      SCRIPT: the bench script (default: the tree's own)
set -uo pipefail
top=${QV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
bench=${1:-$top/scripts/bench}
work=$(mktemp -d /tmp/qvbenchcheck.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# fake TREE NAME LINE...: a benchmark program NAME in TREE/bench that prints
# Google Benchmark's kind of output and then the given ratio lines.
fake() {
  local tree=$1 name=$2
  shift 2
  mkdir -p "$tree/bench"
  {
    echo '#!/usr/bin/env bash'
    echo 'echo "BM_Fake/iterations:10   1000 ns   1000 ns   10"'
    for line in "$@"; do printf 'echo %q\n' "$line"; done
  } > "$tree/bench/$name"
  chmod +x "$tree/bench/$name"
}

# run TREE ARGS...: the script on TREE's programs; its output in $out, its status in $rc.
run() {
  local tree=$1
  shift
  out=$(QV_BENCH_BUILD=$tree "$bench" "$@" 2>&1)
  rc=$?
}

# Every ratio meets its goal, the figures on the goal itself included.
fake "$work/good" bench_a "ratio a_under 2.50 <=6" "ratio a_on 6.00 <=6"
fake "$work/good" bench_b "ratio b_over 9.10 >=8" "ratio b_small 0.000123 <=0.005" "ratio b_sci 1.2e-05 <=0.005"
run "$work/good" --check
if [ "$rc" = 0 ] && grep -qx 'bench: every ratio meets its goal' <<< "$out" && ! grep -q '^missed ' <<< "$out"; then
  ok "every goal met: exit 0"
else
  fail "every goal met: exit $rc:"; echo "$out"
fi

# One ratio above its "<=" goal and one below its ">=" goal, in two programs.
fake "$work/bad" bench_a "ratio a_under 2.50 <=6" "ratio a_over 6.01 <=6"
fake "$work/bad" bench_b "ratio b_under 7.99 >=8" "ratio b_over 9.10 >=8"
run "$work/bad" --check
missed=$(grep '^missed ' <<< "$out")
if [ "$rc" != 0 ] && [ "$missed" = $'missed a_over 6.01 <=6\nmissed b_under 7.99 >=8' ] \
  && grep -qx 'bench: 2 ratio(s) miss their goal' <<< "$out"; then
  ok "two goals missed: exit $rc, both named, no other"
else
  fail "two goals missed: exit $rc:"; echo "$out"
fi

# A goal that cannot be read is a miss, never a pass.
fake "$work/odd" bench_a "ratio a_odd 1.00 ~6"
run "$work/odd" --check
if [ "$rc" != 0 ] && grep -qx 'missed a_odd 1.00 ~6' <<< "$out"; then
  ok "an unreadable goal is a miss"
else
  fail "an unreadable goal: exit $rc:"; echo "$out"
fi

# Without --check a missed goal is only shown, as before; --summary lists every ratio.
run "$work/bad" --summary
if [ "$rc" = 0 ] && grep -qx 'ratio a_over 6.01 <=6' <<< "$out" && ! grep -q '^missed ' <<< "$out"; then
  ok "without --check a miss leaves the status at 0"
else
  fail "without --check: exit $rc:"; echo "$out"
fi

# A program that fails still fails the run, with or without its ratios met.
fake "$work/broken" bench_a "ratio a_under 2.50 <=6"
echo 'exit 3' >> "$work/broken/bench/bench_a"
run "$work/broken" --check
if [ "$rc" != 0 ]; then
  ok "a failing program fails the run"
else
  fail "a failing program: exit 0:"; echo "$out"
fi

# --smoke runs the programs side by side and reports them in their order: two
# programs that each wait for the other to have started only both finish when
# they run at once; a failing one is named with its output and fails the run.
rendezvous() { # NAME OTHER: marks NAME as started, then waits (generously) for OTHER
  printf 'touch %q\nfor _ in $(seq 600); do [ -e %q ] && exit 0; sleep 0.1; done; exit 4\n' \
    "$work/$1.started" "$work/$2.started" >> "$work/smoke/bench/bench_$1"
}
fake "$work/smoke" bench_a
rendezvous a b
fake "$work/smoke" bench_b
rendezvous b a
fake "$work/smoke" bench_c
printf 'echo "c could not start"\nexit 3\n' >> "$work/smoke/bench/bench_c"
run "$work/smoke" --smoke
reports=$(grep '^== ' <<< "$out" | sed 's/ ([0-9]* s)//')
if [ "$rc" != 0 ] && [ "$reports" = $'== bench_a ran\n== bench_b ran\n== bench_c FAILED:' ] \
  && grep -qx "c could not start" <<< "$out" && [ "$(grep -c BM_Fake <<< "$out")" = 1 ]; then
  ok "--smoke: side by side, reported in order, a failure named with its output"
else
  fail "--smoke: exit $rc:"; echo "$out"
fi

[ "$failures" = 0 ]
