# Shared checks of an installed tree; sourced by install_test.sh and
# deb_test.sh. $tmp is their scratch folder, removed when the test ends.

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expected_files SOURCE PROGRAM...: the files that an install puts under
# its prefix, one per line, sorted: each program and its manual pages
# (Finnish, and English under man/en), the
# README, the licence, the copyright and changelog of the package, the
# catalogue of each language, and the sample.
expected_files() {
    source_dir="$1"
    shift
    {
        for p in "$@"; do
            echo "bin/tarinakone-$p"
            echo "share/man/man1/tarinakone-$p.1.gz"
            echo "share/man/en/man1/tarinakone-$p.1.gz"
        done
        for f in README.md LICENSE copyright changelog.gz; do echo "share/doc/tarinakone/$f"; done
        for po in "$source_dir"/po/*.po; do
            echo "share/locale/$(basename "$po" .po)/LC_MESSAGES/tarinakone.mo"
        done
        (cd "$source_dir" && find examples -type f) | sed 's|^|share/doc/tarinakone/|'
    } | LC_ALL=C sort
}

# check_files PREFIX SOURCE PROGRAM...: the files under PREFIX are exactly
# the expected ones.
check_files() {
    prefix="$1"
    shift
    expected_files "$@" >"$tmp/expected"
    (cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/found"
    diff -u "$tmp/expected" "$tmp/found" || fail "files under $prefix are not the expected ones"
}

# check_starts PROGRAM_FILE NAME VERSION: `--version` names the program
# by the name it was installed under (tarinakone-NAME) and the kit's version; and the program runs and ends by itself when its
# input is at an end (the screen programs stop with "Runtime error 100",
# the calculator compilers after asking): it was not killed, it was found
# and could be executed, and it wrote its first screen. It runs in an empty
# folder of its own (a calculator compiler writes ".txt" there).
check_starts() {
    shown="$("$1" --version 2>&1)" || fail "$1 --version: $shown"
    [ "$shown" = "tarinakone-$2 (Tarinakone) $3" ] || fail "$1 --version gave: $shown"
    rm -rf "$tmp/run"
    mkdir "$tmp/run"
    status=0
    (cd "$tmp/run" && timeout 10 "$1" </dev/null >"$tmp/out" 2>&1) || status=$?
    case "$status" in
        124) fail "$1 did not end within 10 s when its input ended" ;;
        126 | 127) fail "$1 could not be run (status $status): $(cat "$tmp/out")" ;;
    esac
    [ "$status" -lt 128 ] || fail "$1 was killed by signal $((status - 128))"
    [ -s "$tmp/out" ] || fail "$1 wrote nothing"
}

# check_english PROGRAM_FILE: the installed program finds its English
# catalogue where it was installed: in an English locale the line that
# explains its end (its input ended) is English.
check_english() {
    rm -rf "$tmp/run"
    mkdir "$tmp/run"
    (cd "$tmp/run" && env -u LC_ALL -u LANGUAGE LANG=en_US.UTF-8 timeout 10 "$1" </dev/null >"$tmp/out" 2>&1) || true
    grep -q "standard input: input ended too soon" "$tmp/out" || fail "$1 in English: $(tail -n 2 "$tmp/out")"
}
