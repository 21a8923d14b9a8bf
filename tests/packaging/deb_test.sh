#!/bin/sh
# cpack -G DEB builds a package that holds every program in /usr/bin as
# tarinakone-<name>, the README and the sample game; that depends on
# exactly the packages of the libraries its programs load, the C library
# alone (as the README says); whose programs start from the folder that
# dpkg-deb -x unpacks it to; and that dpkg installs and purges cleanly in
# a private root with its own package database (the system's is never
# touched). Arguments: the build folder, the source folder, the kit's
# version, the programs.
set -eu
build="$1"
source_dir="$2"
version="$3"
shift 3
. "$(dirname "$0")/checks.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$tmp/cpack.log")"
deb="$(ls "$tmp"/package/tarinakone_*.deb)"

[ "$(dpkg-deb -f "$deb" Package)" = tarinakone ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I"
dpkg-deb -x "$deb" "$tmp/unpacked"

# Dependencies: exactly the packages that hold the shared libraries the
# programs load (their NEEDED entries, found as ldd finds them).
needed_packages() {
    for program in "$@"; do
        objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }' | while read -r soname; do
            path="$(ldd "$program" | awk -v soname="$soname" '$1 == soname { print $3 }')"
            dpkg -S "$path" | sed 's/:.*//'
        done
    done | LC_ALL=C sort -u | tr '\n' ' '
}
depends="$(dpkg-deb -f "$deb" Depends)"
names="$(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g' | LC_ALL=C sort | tr '\n' ' ')"
loaded="$(needed_packages "$tmp"/unpacked/usr/bin/*)"
[ "$names" = "$loaded" ] || fail "Depends: $depends; the programs load libraries of: $loaded"
[ "$names" = "libc6 " ] || fail "Depends: $depends, not the C library alone"

# The contents, run where they were unpacked.
check_files "$tmp/unpacked/usr" "$source_dir" "$@"
(cd "$tmp/unpacked" && find . -mindepth 1 ! -path './usr' ! -path './usr/*') >"$tmp/outside"
[ ! -s "$tmp/outside" ] || fail "files outside /usr: $(cat "$tmp/outside")"
for p in "$@"; do check_starts "$tmp/unpacked/usr/bin/tarinakone-$p" "$p" "$version"; done

# Install and purge with dpkg in a root of its own. The runtime packages
# are not in that root's empty database, hence --force-depends.
admin="$tmp/root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_here() { dpkg --root="$tmp/root" --force-not-root --force-script-chrootless "$@" >>"$tmp/dpkg.log" 2>&1; }
dpkg_here --force-depends -i "$deb" || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
for p in "$@"; do check_starts "$tmp/root/usr/bin/tarinakone-$p" "$p" "$version"; done
dpkg_here -P tarinakone || fail "dpkg -P: $(cat "$tmp/dpkg.log")"
(cd "$tmp/root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*') >"$tmp/left"
[ ! -s "$tmp/left" ] || fail "left after purge: $(cat "$tmp/left")"
