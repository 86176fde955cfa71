# Sourced by scripts/test and scripts/test-sanitizers: makes sure the tests of the decimal
# separator find the locales they stand for, so that they run instead of being skipped:
# ru_RU.UTF-8, whose decimal separator is a comma (the Russian platform the program is first made
# for), and ps_AF.UTF-8, whose decimal point lies outside ASCII. A fresh Debian machine has
# neither: each missing one is built from the sources of Debian's `locales` into build/locale,
# which the tests then read through LOCPATH (the system's locales are not touched, root is not
# needed).
kraneol_test_locales() {
    local names=(ru_RU ps_AF)
    local name missing=0
    for name in "${names[@]}"; do
        locale -a 2>/dev/null | grep -qix "$name\\.utf-\\?8" || missing=1
    done
    [ "$missing" -eq 1 ] || return 0
    # LOCPATH hides the system's locale archive, so both are made, whichever the system has.
    local dir="$PWD/build/locale"
    for name in "${names[@]}"; do
        if [ ! -f "$dir/$name.utf8/LC_NUMERIC" ]; then
            mkdir -p "$dir"
            # localedef exits 1 on the warnings Debian's sources give; -c writes the locale
            # anyway, and the check below decides.
            localedef -c -i "$name" -f UTF-8 "$dir/$name.utf8" || true
        fi
        [ -f "$dir/$name.utf8/LC_NUMERIC" ] \
            || { echo "test-locales: cannot make the locale $name.UTF-8" >&2; return 1; }
    done
    # With LOCPATH set, glibc reads no locale archive: the system's own locale folders follow.
    export LOCPATH="$dir:/usr/lib/locale"
    [ "$(LC_ALL=ru_RU.UTF-8 locale decimal_point 2>/dev/null)" = "," ] \
        || { echo "test-locales: ru_RU.UTF-8 has no decimal comma" >&2; return 1; }
}
