#!/usr/bin/env bash
# Kraneol's crossings beside those of GMT's x2sys_cross on the same synthetic survey: the same
# crossings (count, positions, interpolated times and readings) and the time each takes.
#
# Usage: bench/x2sys_side_by_side.sh [BUILD_DIR [POINTS [SURVEY_LINES [TIE_LINES]]]]
#   BUILD_DIR     a Release build with kraneol-genlines, kraneol-batch and kraneol_x2sys_compare
#                 (default build-release)
#   POINTS        readings of the survey (default 1000000), SURVEY_LINES (500), TIE_LINES (25)
# Installs the Debian packages gmt and time with apt-get when they are missing (as root, or
# through sudo). x2sys_cross takes a few minutes on the default survey.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
points=${2:-1000000}
survey_lines=${3:-500}
tie_lines=${4:-25}

. "$here/x2sys_common.sh"
x2sys_install

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/tools/kraneol-genlines" "$points" 1 --lines "$survey_lines" --ties "$tie_lines" >lines.xyz
side=$((survey_lines * 100)) # kraneol-genlines puts survey lines 100 m apart

# x2sys reads one file a track: T<tie line>.kxyz and L<survey line>.kxyz, rows X Y TIME FIELD.
awk '/^\//{next} /^(Line|Tie) /{if(f)close(f); f=($1=="Tie"?"T":"L") $2 ".kxyz"; next}
     {print > f}' lines.xyz
export X2SYS_HOME=$work/x2sys
x2sys_tag "$side"
# Tie lines against survey lines only, as Kraneol crosses them; the file list keeps the command
# line short.
ls T*.kxyz L*.kxyz >tracks.lis
for t in T*.kxyz; do
    for l in L*.kxyz; do echo "${t%.kxyz} ${l%.kxyz}"; done
done >pairs.txt

echo "x2sys_cross on $points points, $survey_lines survey lines, $tie_lines tie lines..." >&2
/usr/bin/time -f '%e %U %S %M' -o x2sys.time \
    gmt x2sys_cross =tracks.lis -TKRANEOL -Qe -Il -Z -Apairs.txt >xover.txt 2>x2sys.err
echo "kraneol-batch cross..." >&2
LC_ALL=C /usr/bin/time -f '%e %U %S %M' -o kraneol.time \
    "$build/src/batch/kraneol-batch" --db "$work/db" cross lines.xyz >crossings.txt

echo "Crossings of $tie_lines tie lines with $survey_lines survey lines, $points points" \
    "($(($(stat -c %s lines.xyz) / 1000000)) MB)"
"$build/bench/kraneol_x2sys_compare" lines.xyz xover.txt || status=$?
read -r x_wall x_user x_sys x_kib <x2sys.time
read -r k_wall k_user k_sys k_kib <kraneol.time
awk -v xw="$x_wall" -v xu="$x_user" -v xs="$x_sys" -v xk="$x_kib" \
    -v kw="$k_wall" -v ku="$k_user" -v ks="$k_sys" -v kk="$k_kib" 'BEGIN {
    printf "%-24s %10s %10s %10s\n", "program", "wall s", "cpu s", "peak MB"
    printf "%-24s %10.2f %10.2f %10.1f\n", "gmt x2sys_cross", xw, xu + xs, xk * 1.024 / 1000
    printf "%-24s %10.2f %10.2f %10.1f\n", "kraneol-batch cross", kw, ku + ks, kk * 1.024 / 1000
    printf "Kraneol / x2sys_cross: %.4f x the wall-clock time, %.4f x the processor time " \
           "(target < 0.01)\n", kw / xw, (ku + ks) / (xu + xs)
}'
exit "${status:-0}"
