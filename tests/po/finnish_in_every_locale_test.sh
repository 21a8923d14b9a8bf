#!/bin/sh
# The Finnish texts are the same bytes in every locale that asks for them:
# the C and POSIX locales (C.UTF-8 too, LANGUAGE aside, as gettext reads
# it), a Finnish locale, and LANGUAGE=fi over an English locale. Every
# program runs on the sample game: the three desktop compilers with
# --again, both calculator compilers, check-project (report, JSON, map),
# the maker's first screen in --play with its input at an end, a project
# that is not there, and --help of each. The files written are the same in
# all of them; what the programs print is the same within a character set
# (code page 437 bytes in C and POSIX, UTF-8 in the others).
#   finnish_in_every_locale_test.sh BIN_DIR SOURCE_DIR LOCALES
set -eu
bin="$1"
source_dir="$2"
locales="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0

# run_all NAME ENV...: every run in an environment of its own, into
# $tmp/NAME/files (what was written) and $tmp/NAME/shown (what was printed).
run_all() {
    name="$1"
    shift
    work="$tmp/$name/work"
    mkdir -p "$work" "$tmp/$name/files" "$tmp/$name/shown"
    cp "$source_dir"/examples/LUOLA.* "$work/"
    printf 'suurin=20\r\nerotin=)\r\nrullaus=E\r\nreunamerkki=*\r\nkomentonapit=ABCDEFGHIJ\r\nvärit=E\r\n' |
        iconv -f UTF-8 -t CP437 >"$work/LUOLA.vastaukset"
    run() {
        label="$1"
        shift
        (cd "$work" && env -i PATH="$PATH" LOCPATH="$locales" "$@" >"$tmp/$name/shown/$label" 2>&1 </dev/null) || true
    }
    for compiler in pascal basic html; do run "$compiler" "$@" "$bin/compile-$compiler" --again LUOLA; done
    run ti85 "$@" "$bin/compile-ti85" LUOLA 20
    mv "$work/LUOLA.txt" "$work/LUOLA.ti85.txt"
    run ti86 "$@" "$bin/compile-ti86" LUOLA 20
    run check "$@" "$bin/check-project" LUOLA
    run check-json "$@" "$bin/check-project" --json LUOLA
    run check-map "$@" "$bin/check-project" --dot LUOLA.dot LUOLA
    run check-missing "$@" "$bin/check-project" EIOLE
    run maker-play "$@" "$bin/maker" --play LUOLA
    for program in maker compile-pascal compile-basic compile-html compile-ti85 compile-ti86 check-project twee; do
        run "help-$program" "$@" "$bin/$program" --help
    done
    run twee-export "$@" "$bin/twee" export LUOLA
    (cd "$work" && find . -type f ! -name 'LUOLA.[0-9]*' ! -name LUOLA.vastaukset | while read -r f; do
        cp "$f" "$tmp/$name/files/"
    done)
}

# same REFERENCE NAME PART: the part of NAME is the reference's, byte for byte.
same() {
    if ! diff -r "$tmp/$1/$3" "$tmp/$2/$3" >"$tmp/diff" 2>&1; then
        echo "FAIL: $3 of '$2' differ from those of '$1':" >&2
        head -n 40 "$tmp/diff" >&2
        status=1
    fi
}

run_all c LC_ALL=C
run_all posix LC_ALL=POSIX
run_all c-utf8 LC_ALL=C.UTF-8
run_all c-utf8-language-en LC_ALL=C.UTF-8 LANGUAGE=en
run_all fi LANG=fi_FI.UTF-8
run_all language-fi LANG=en_US.UTF-8 LANGUAGE=fi
run_all language-fi-first LANG=en_US.UTF-8 LANGUAGE=fi:en

[ -n "$(ls "$tmp/c/files")" ] || { echo "FAIL: nothing was written" >&2; exit 1; }
for name in posix c-utf8 c-utf8-language-en fi language-fi language-fi-first; do same c "$name" files; done
same c posix shown
for name in c-utf8-language-en fi language-fi language-fi-first; do same c-utf8 "$name" shown; done
exit $status
