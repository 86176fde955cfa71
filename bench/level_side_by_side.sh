#!/usr/bin/env bash
# The levelling of a large synthetic survey: `cross` alone beside `cross` + `level network
# --model drift --out`, the stages of the levelling (kraneol_level_bench), and the network's
# constants beside those of GMT's x2sys_solve -Ec on the same crossings, with the time of each.
#
# Usage: bench/level_side_by_side.sh [BUILD_DIR [POINTS [SURVEY_LINES [TIE_LINES]]]]
#   BUILD_DIR     a build with kraneol-genlines, kraneol-batch and kraneol_level_bench
#                 (default build-release)
#   POINTS        readings of the survey (default 10000000), SURVEY_LINES (2000), TIE_LINES (100)
# Installs the Debian packages gmt and time with apt-get when they are missing (as root, or
# through sudo). The survey lines get offsets of 10 nT and drifts of 3 nT/h (kraneol-genlines
# --offsets 10 --drifts 3), on top of the daily variation.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
points=${2:-10000000}
survey_lines=${3:-2000}
tie_lines=${4:-100}

. "$here/x2sys_common.sh"
x2sys_install

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/tools/kraneol-genlines" "$points" 1 --lines "$survey_lines" --ties "$tie_lines" \
    --offsets 10 --drifts 3 >lines.xyz
side=$((survey_lines * 100)) # kraneol-genlines puts survey lines 100 m apart
export LC_ALL=C

echo "kraneol-batch cross..." >&2
/usr/bin/time -f '%e %U %S %M' -o cross.time \
    "$build/src/batch/kraneol-batch" --db "$work/db" cross lines.xyz >/dev/null
echo "kraneol-batch cross level network --model drift --out..." >&2
/usr/bin/time -f '%e %U %S %M' -o level.time \
    "$build/src/batch/kraneol-batch" --db "$work/db" cross lines.xyz \
    level network --model drift --out levelled.xyz >level.report
echo "kraneol_level_bench..." >&2
"$build/bench/kraneol_level_bench" lines.xyz --coe coe.txt >stages.txt

# x2sys_solve needs a tag; its format only names the columns.
export X2SYS_HOME=$work/x2sys
x2sys_tag "$side"
echo "x2sys_solve -Ec..." >&2
/usr/bin/time -f '%e %U %S %M' -o x2sys.time \
    gmt x2sys_solve coe.txt -TKRANEOL -Cfield -Ec >x2sys.txt 2>x2sys.err

echo "Levelling $points points, $survey_lines survey lines, $tie_lines tie lines" \
    "($(($(stat -c %s lines.xyz) / 1000000)) MB)"
cat stages.txt
"$build/bench/kraneol_level_bench" lines.xyz --x2sys x2sys.txt | tail -n 1 || status=$?
read -r c_wall c_user c_sys c_kib <cross.time
read -r l_wall l_user l_sys l_kib <level.time
read -r x_wall x_user x_sys x_kib <x2sys.time
awk -v cw="$c_wall" -v cu="$c_user" -v cs="$c_sys" -v ck="$c_kib" \
    -v lw="$l_wall" -v lu="$l_user" -v ls="$l_sys" -v lk="$l_kib" \
    -v xw="$x_wall" -v xu="$x_user" -v xs="$x_sys" -v xk="$x_kib" 'BEGIN {
    printf "%-44s %10s %10s %10s\n", "program", "wall s", "cpu s", "peak MB"
    printf "%-44s %10.2f %10.2f %10.1f\n", "kraneol-batch cross", cw, cu + cs, ck * 1.024 / 1000
    printf "%-44s %10.2f %10.2f %10.1f\n", "kraneol-batch cross level network drift --out",
           lw, lu + ls, lk * 1.024 / 1000
    printf "%-44s %10.2f %10.2f %10.1f\n", "gmt x2sys_solve -Ec (crossings given)", xw, xu + xs,
           xk * 1.024 / 1000
    printf "cross + level / cross alone: %.2f x the processor time, %.2f x the wall-clock time " \
           "(target < 2.5); peak %.0f MB (target < 1500)\n", (lu + ls) / (cu + cs), lw / cw,
           lk * 1.024 / 1000
}'
exit "${status:-0}"
