#!/bin/sh
# cpack -G DEB builds a package that holds every program in /usr/bin as
# tarinakone-<name> with its manual page, the README, the licence and the
# sample game; in which lintian finds no error and no warning but the
# maintainer's missing e-mail address; whose changelog and copyright agree
# with the kit's version and licence; that depends on exactly the packages
# of the libraries its programs load, the C library alone (as the README
# says), and recommends or suggests the tools that play the games and draw
# the map; whose programs start from the folder that dpkg-deb -x unpacks it
# to; and that dpkg installs and purges cleanly in a private root with its
# own package database (the system's is never touched). Arguments: the
# build folder, the source folder, the kit's version, the programs.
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

# lintian: nothing but the maintainer's e-mail address, which is missing
# on purpose, in the Maintainer field and in the changelog's trailer line.
# Those two lines must be there (so lintian did check the package), and
# no other error or warning.
lintian --fail-on none "$deb" >"$tmp/lintian.log" 2>&1 || fail "lintian could not check the package: $(cat "$tmp/lintian.log")"
allowed_1="E: tarinakone: malformed-contact Maintainer Tarinakone"
allowed_2="E: tarinakone: bogus-mail-host-in-debian-changelog Tarinakone developers <> (for version $version) [usr/share/doc/tarinakone/changelog.gz:1]"
for line in "$allowed_1" "$allowed_2"; do
    grep -qxF "$line" "$tmp/lintian.log" || fail "lintian did not report the missing address as expected: $(cat "$tmp/lintian.log")"
done
grep -E '^[EW]: ' "$tmp/lintian.log" | grep -vxF -e "$allowed_1" -e "$allowed_2" >"$tmp/lintian.found" || true
[ ! -s "$tmp/lintian.found" ] || fail "lintian: $(cat "$tmp/lintian.found")"

# The tools of the games and the map are recommended or suggested.
relations="$(dpkg-deb -f "$deb" Recommends), $(dpkg-deb -f "$deb" Suggests)"
for tool in fp-compiler python3-pcbasic graphviz; do
    echo "$relations" | tr ',' '\n' | sed 's/(.*//; s/ //g' | grep -qxF "$tool" || fail "neither Recommends nor Suggests names $tool: $relations"
done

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
doc="$tmp/unpacked/usr/share/doc/tarinakone"
cmp "$source_dir/LICENSE" "$doc/LICENSE" || fail "the package's LICENSE differs"

# The latest changelog entry is this version, and the copyright file
# states the licence of LICENSE, word for word, and its holders.
latest="$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" || fail "dpkg-parsechangelog"
[ "$latest" = "$version" ] || fail "the changelog's latest entry is $latest, the package $version"
license_words() { sed -n '/^Permission is hereby granted/,$p' "$1" | tr -s ' \n' '\n\n'; }
copyright_words() {
    awk '/^[^ ]|^$/ { body = ($0 == "License: Expat"); next } body { print }' "$1" |
        sed 's/^ //; s/^\.$//' | tr -s ' \n' '\n\n'
}
license_words "$source_dir/LICENSE" >"$tmp/license.words"
copyright_words "$doc/copyright" >"$tmp/copyright.words"
[ -s "$tmp/license.words" ] || fail "LICENSE has no licence text"
diff -u "$tmp/license.words" "$tmp/copyright.words" >"$tmp/words.diff" || fail "copyright and LICENSE differ: $(cat "$tmp/words.diff")"
holders="$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")"
grep -qxF "Copyright: $holders" "$doc/copyright" || fail "copyright does not name $holders"
(cd "$tmp/unpacked" && find . -mindepth 1 ! -path './usr' ! -path './usr/*') >"$tmp/outside"
[ ! -s "$tmp/outside" ] || fail "files outside /usr: $(cat "$tmp/outside")"
for p in "$@"; do check_starts "$tmp/unpacked/usr/bin/tarinakone-$p" "$p" "$version"; done
check_english "$tmp/unpacked/usr/bin/tarinakone-compile-pascal"

# Install and purge with dpkg in a root of its own. The runtime packages
# are not in that root's empty database, hence --force-depends.
admin="$tmp/root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_here() { dpkg --root="$tmp/root" --force-not-root --force-script-chrootless "$@" >>"$tmp/dpkg.log" 2>&1; }
dpkg_here --force-depends -i "$deb" || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
for p in "$@"; do check_starts "$tmp/root/usr/bin/tarinakone-$p" "$p" "$version"; done
check_english "$tmp/root/usr/bin/tarinakone-compile-pascal"
dpkg_here -P tarinakone || fail "dpkg -P: $(cat "$tmp/dpkg.log")"
(cd "$tmp/root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*') >"$tmp/left"
[ ! -s "$tmp/left" ] || fail "left after purge: $(cat "$tmp/left")"
