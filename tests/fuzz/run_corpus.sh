#!/usr/bin/env bash
# The fuzz targets' regression check: every target runs each input of its
# seed corpus in the tree once (no new inputs are made, nothing is written to
# the tree). Any crash, sanitizer report or broken property fails the run;
# the target's output and the input are kept in a folder the output names.
#
#   run_corpus.sh FUZZ_BUILD CAN_FUZZER
#
# FUZZ_BUILD is the build of tests/fuzz; CAN_FUZZER the CAN receive fuzzer,
# which the main build makes from tests/connectivity/can/fuzz. The link
# targets need message queues of 16 messages (ctest runs in such an IPC
# namespace).
set -euo pipefail
build=$1 can=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d /tmp/qvfuzz-corpus.XXXXXX)
keep=0
trap '[ $keep -eq 1 ] || rm -rf "$work"' EXIT

targets=0
for corpus in "$here"/*/corpus; do
  name=$(basename "$(dirname "$corpus")")
  if [ "$name" = can ]; then
    fuzzer=$can
  else
    fuzzer=$build/$name/${name}_fuzzer
  fi
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz_corpus: $name has no fuzzer at $fuzzer"
    exit 1
  fi
  inputs=("$corpus"/*)
  mkdir -p "$work/$name"
  if ! "$fuzzer" -timeout=300 -artifact_prefix="$work/$name/" "${inputs[@]}" >"$work/$name/log" 2>&1; then
    keep=1
    tail -40 "$work/$name/log"
    echo "fuzz_corpus: $name failed on its corpus; its log and input are in $work/$name"
    exit 1
  fi
  ran=$(grep -c '^Executed ' "$work/$name/log" || true)
  if [ "$ran" -ne ${#inputs[@]} ]; then
    keep=1
    echo "fuzz_corpus: $name ran $ran of its ${#inputs[@]} inputs; see $work/$name/log"
    exit 1
  fi
  echo "fuzz_corpus: $name ran its $ran inputs"
  targets=$((targets + 1))
done
[ $targets -ge 4 ] || { echo "fuzz_corpus: only $targets targets found"; exit 1; }
