# Sourced by the x2sys side-by-side scripts: what both need of GMT's x2sys.

# Installs the Debian packages gmt and time with apt-get when they are missing (as root, or
# through sudo).
x2sys_install() {
    local missing=()
    command -v gmt >/dev/null || missing+=(gmt)
    [ -x /usr/bin/time ] || missing+=(time)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing ${missing[*]} with apt-get..." >&2
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
            "${missing[@]}" >&2
    fi
}

# x2sys_tag SIDE: the tag KRANEOL in $X2SYS_HOME (created) for track files *.kxyz of the rows
# X Y TIME FIELD over a square of SIDE m. Its column "time" would be read as a calendar time; as
# "tod" it is a data column that x2sys_cross interpolates at each crossing as it does the field.
x2sys_tag() {
    mkdir -p "$X2SYS_HOME"
    cat >kraneol.fmt <<'FMT'
#ASCII
#SKIP 0
#name	intype	NaN-proxy?	NaN-proxy	scale	offset	oformat
x	a	N	0	1	0	%.6f
y	a	N	0	1	0	%.6f
tod	a	N	0	1	0	%.6f
field	a	N	0	1	0	%.6f
FMT
    gmt x2sys_init KRANEOL -Dkraneol.fmt -Ekxyz -F -R0/"$1"/0/"$1" -I1000 -Nsc -Ndc -Vq
}
