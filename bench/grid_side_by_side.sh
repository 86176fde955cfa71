#!/usr/bin/env bash
# The gridding of a large synthetic survey: kraneol-batch cross + grid (the field as read, to a
# netCDF grid file) beside GMT's blockmedian + surface -T0.25 on the same readings, region and
# cell; the stages of Kraneol's gridding (kraneol_grid_bench); and how far the two grids are
# apart over the cells within one line spacing of a reading, against the grid's standard
# deviation, with surface -T0.5 beside them for scale.
#
# Usage: bench/grid_side_by_side.sh [BUILD_DIR [POINTS [SURVEY_LINES [TIE_LINES]]]]
#   BUILD_DIR     a build with kraneol-genlines, kraneol-batch and kraneol_grid_bench
#                 (default build-release)
#   POINTS        readings of the survey (default 2000000), SURVEY_LINES (400), TIE_LINES (20)
# Installs the Debian packages gmt and time with apt-get when they are missing (as root, or
# through sudo). The survey lines are 100 m apart (kraneol-genlines), so the cell is 25 m.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
points=${2:-2000000}
survey_lines=${3:-400}
tie_lines=${4:-20}

. "$here/x2sys_common.sh"
x2sys_install

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C

"$build/tools/kraneol-genlines" "$points" 1 --lines "$survey_lines" --ties "$tie_lines" >lines.xyz
# GMT's readings: the rows X Y FIELD of every line.
awk '$1 !~ /^[\/A-Za-z]/ && $4 != "*" { print $1, $2, $4 }' lines.xyz >readings.xyz

timed() { # timed NAME COMMAND...: the wall, user, system seconds and peak KiB into NAME.time
    local name=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$name.time" "$@"
}

echo "kraneol-batch cross..." >&2
timed cross "$build/src/batch/kraneol-batch" --db "$work/db" cross lines.xyz >/dev/null
echo "kraneol-batch cross grid..." >&2
timed grid "$build/src/batch/kraneol-batch" --db "$work/db" cross lines.xyz \
    grid --channel field --blank none --out kraneol.nc >grid.report
echo "kraneol_grid_bench..." >&2
"$build/bench/kraneol_grid_bench" lines.xyz >stages.txt

region=$(gmt grdinfo -I- kraneol.nc)
cell=25
echo "gmt blockmedian + surface -T0.25 $region -I$cell..." >&2
timed blockmedian gmt blockmedian readings.xyz "$region" -I$cell >blocks.xyz
timed surface gmt surface blocks.xyz "$region" -I$cell -T0.25 -Ggmt.nc 2>surface.err
gmt surface blocks.xyz "$region" -I$cell -T0.5 -Ggmt05.nc 2>/dev/null

# The cells within one line spacing (100 m) of a reading.
gmt grdmask blocks.xyz "$region" -I$cell -S100 -NNaN/1/1 -Gnear.nc
rms_near() { # rms_near GRID: the RMS of GRID less GMT's -T0.25 grid over the cells near readings
    gmt grdmath "$1" gmt.nc SUB near.nc MUL = difference.nc
    # grdinfo -C -L2: name, region, range, cell, size, mean, standard deviation, RMS.
    gmt grdinfo -L2 -C difference.nc | awk '{ print $14 }'
}
deviation=$(gmt grdinfo -L2 -C gmt.nc | awk '{ print $13 }')

echo "Gridding $points points, $survey_lines survey lines, $tie_lines tie lines" \
    "($(($(stat -c %s lines.xyz) / 1000000)) MB)"
head -n 1 grid.report
cat stages.txt
for grid in kraneol.nc gmt05.nc; do
    awk -v name="$grid" -v rms="$(rms_near "$grid")" -v sd="$deviation" 'BEGIN {
        printf "%-12s beside surface -T0.25 within 100 m of a reading: RMS %.4g nT, %.4f%% of the grid'"'"'s standard deviation (%.2f nT)\n",
               name, rms, 100 * rms / sd, sd }'
done
read -r c_wall c_user c_sys c_kib <cross.time
read -r g_wall g_user g_sys g_kib <grid.time
read -r b_wall b_user b_sys b_kib <blockmedian.time
read -r s_wall s_user s_sys s_kib <surface.time
awk -v cw="$c_wall" -v cu="$c_user" -v cs="$c_sys" -v ck="$c_kib" \
    -v gw="$g_wall" -v gu="$g_user" -v gs="$g_sys" -v gk="$g_kib" \
    -v bw="$b_wall" -v bu="$b_user" -v bs="$b_sys" -v bk="$b_kib" \
    -v sw="$s_wall" -v su="$s_user" -v ss="$s_sys" -v sk="$s_kib" 'BEGIN {
    printf "%-44s %10s %10s %10s\n", "program", "wall s", "cpu s", "peak MB"
    printf "%-44s %10.2f %10.2f %10.1f\n", "kraneol-batch cross", cw, cu + cs, ck * 1.024 / 1000
    printf "%-44s %10.2f %10.2f %10.1f\n", "kraneol-batch cross grid --out .nc", gw, gu + gs,
           gk * 1.024 / 1000
    printf "%-44s %10.2f %10.2f %10.1f\n", "gmt blockmedian", bw, bu + bs, bk * 1.024 / 1000
    printf "%-44s %10.2f %10.2f %10.1f\n", "gmt surface -T0.25", sw, su + ss, sk * 1.024 / 1000
    printf "Kraneol (line data to grid file, its cross included) / GMT (readings to grid): " \
           "%.2f x the processor time (target at most 0.5)\n", (gu + gs) / (bu + bs + su + ss)
}'
