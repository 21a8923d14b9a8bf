#!/bin/sh
# cmake --install into a temporary prefix puts every program in bin/ as
# tarinakone-<name>, the README and the sample game in
# share/doc/tarinakone/, nothing else; and each installed program starts.
# Arguments: the build folder, the source folder, the kit's version, the
# programs' names.
set -eu
build="$1"
source_dir="$2"
version="$3"
shift 3
. "$(dirname "$0")/checks.sh"

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install: $(cat "$tmp/install.log")"
check_files "$tmp/prefix" "$source_dir" "$@"
cmp "$source_dir/README.md" "$tmp/prefix/share/doc/tarinakone/README.md" || fail "installed README differs"
for p in "$@"; do check_starts "$tmp/prefix/bin/tarinakone-$p" "$p" "$version"; done
