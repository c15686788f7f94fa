#!/bin/sh
# Runs the reference voice and the processor bench's full 16-note patch in
# turn on one core, several rounds, and prints each round's figures; take
# the minimum of each over the rounds and give the ratio.
#   bench/compare-with-refvoice.sh <build dir> <refvoice build dir> [core] [rounds] [seconds] [factors]
set -e
build=${1:?build dir}
ref=${2:?refvoice build dir}
core=${3:-3}
rounds=${4:-3}
seconds=${5:-5}
factors=${6:-14}
list=$(echo "$factors" | sed 's/./&,/g; s/,$//')
i=0
while [ "$i" -lt "$rounds" ]; do
    taskset -c "$core" "$ref/refvoice" --runs 1 --seconds "$seconds" --factors "$list" --precision double
    taskset -c "$core" "$build/bench/vimbo_processor_bench" "$seconds" a "$factors"
    i=$((i + 1))
done
