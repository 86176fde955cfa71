#!/usr/bin/env bash
# Micro-levelling against a known answer: kraneol-genlines writes one survey twice, once clean and
# once with a constant offset on each survey line (the tie lines clean), for each seed given;
# kraneol_micro_bench grids the clean field, the offset field and the offset field micro-levelled
# on the same nodes and prints the RMS error of each grid against the clean one, and the power of
# what micro-levelling took out at wavelengths across the lines beyond four line spacings (a 2-D
# FFT through FFTW of the difference grid under a Hann window: the share of the power whose
# wavenumber across the lines is below 1 / (4 spacings), the mean included), beside that of the
# errors themselves, which is what no filter that keeps those wavelengths may take.
#
# Usage: bench/micro_level_figures.sh [BUILD_DIR [POINTS [SURVEY_LINES [TIE_LINES [SEED...]]]]]
#   BUILD_DIR     a build with kraneol-genlines and kraneol_micro_bench (default build-release)
#   POINTS        readings of the survey (default 400000), SURVEY_LINES (100), TIE_LINES (10),
#   SEED          the seeds of the surveys (default 21 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
points=${2:-400000}
survey_lines=${3:-100}
tie_lines=${4:-10}
shift $(($# < 4 ? $# : 4))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(21 7)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in "${seeds[@]}"; do
    "$build/tools/kraneol-genlines" "$points" "$seed" --lines "$survey_lines" --ties "$tie_lines" \
        >"$work/clean.xyz"
    "$build/tools/kraneol-genlines" "$points" "$seed" --lines "$survey_lines" --ties "$tie_lines" \
        --offsets 1 --errors-on survey >"$work/offset.xyz"
    echo "== seed $seed: $points points, $survey_lines survey lines, $tie_lines tie lines, offsets of 1 nT"
    "$build/bench/kraneol_micro_bench" "$work/clean.xyz" "$work/offset.xyz"
done
