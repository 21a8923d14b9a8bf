#!/bin/sh
# cmake --install into a temporary prefix puts every program in bin/ as
# tarinakone-<name>, its manual page in share/man/man1/, the README, the
# licence, the package's copyright and changelog and the sample game in
# share/doc/tarinakone/, the catalogues in share/locale/, nothing else; each
# installed program starts, and finds its English texts there; and
# `man tarinakone-<name>` shows the program's page, found from the PATH as
# after the README's install to ~/.local. Arguments: the build folder, the
# source folder, the kit's version, the programs' names.
set -eu
build="$1"
source_dir="$2"
version="$3"
shift 3
. "$(dirname "$0")/checks.sh"

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install: $(cat "$tmp/install.log")"
check_files "$tmp/prefix" "$source_dir" "$@"
for f in README.md LICENSE; do
    cmp "$source_dir/$f" "$tmp/prefix/share/doc/tarinakone/$f" || fail "installed $f differs"
done
for p in "$@"; do check_starts "$tmp/prefix/bin/tarinakone-$p" "$p" "$version"; done
check_english "$tmp/prefix/bin/tarinakone-compile-pascal"

# check_manual_page NAME [LANGUAGE]: man finds the page of the installed
# program NAME from the PATH alone (the English page with man -L en) and
# formats it without a warning; its name line and
# its synopsis name NAME, the installed command; the synopsis holds the
# whole usage of --help (all its lines); every other word of --help (the
# program's short name aside) is in the page as the program prints it in
# UTF-8, and the name line says what --help says: no text lost, none
# garbled. One paragraph is one line at this width, so no word is broken.
check_manual_page() {
    name="$1"
    short="${name#tarinakone-}"
    if [ "${2:-fi}" = en ]; then
        title=NAME synopsis=SYNOPSIS usage="Usage: " chosen="-L en"
        help_locale="LOCPATH=$build/man/locales LC_ALL=en_US.UTF-8"
    else
        title=NIMI synopsis=YLEISKATSAUS usage="Käyttö: " chosen=""
        help_locale="LC_ALL=C.UTF-8"
    fi
    # shellcheck disable=SC2086 # $chosen is one option or none
    env -u MANPATH -u LANGUAGE PATH="$tmp/prefix/bin:$PATH" LC_ALL=C.UTF-8 MANWIDTH=1000 \
        man $chosen --warnings -P cat "$name" >"$tmp/page" 2>"$tmp/man.err" || fail "man $name: $(cat "$tmp/man.err")"
    [ ! -s "$tmp/man.err" ] || fail "man $name warns: $(cat "$tmp/man.err")"
    for heading in "$title" "$synopsis"; do
        first="$(sed -n "/^$heading\$/{n;s/^ *//;p;q}" "$tmp/page")"
        case "$first" in
            "$name" | "$name "*) ;;
            *) fail "man $name: under $heading: $first" ;;
        esac
    done
    # shellcheck disable=SC2086 # the locale's assignments
    env -u LANGUAGE $help_locale "$tmp/prefix/bin/$name" --help >"$tmp/help"
    missing="$(awk -v short="$short" -v titleHeading="$title" -v synopsisHeading="$synopsis" -v usageWord="$usage" '
        FNR == NR {
            if (/^[^ ]/) { synopsis = ($0 == synopsisHeading); title = ($0 == titleHeading) }
            for (i = 1; i <= NF; i++) { shown[$i] = 1; if (synopsis) usage[$i] = 1 }
            if (title) for (i = 3; i <= NF; i++) named[++names] = $i
            next
        }
        index($0, usageWord) == 1 { inUsage = 1; for (i = 3; i <= NF; i++) if (!($i in usage)) print "(usage) " $i; next }
        inUsage && /^ / { for (i = 1; i <= NF; i++) if ($i != short && !($i in usage)) print "(usage) " $i; next }
        {
            inUsage = 0
            for (i = 1; i <= NF; i++) {
                if ($i != short && !($i in shown)) print $i
                word = $i; sub(/\.$/, "", word); said[word] = 1
            }
        }
        END { for (i = 1; i <= names; i++) if (!(named[i] in said)) print "(name line) " named[i] }' "$tmp/page" "$tmp/help")"
    [ -z "$missing" ] || fail "man $name: these words of --help are not in it, or of its name line not in --help: $missing"
}
for p in "$@"; do
    check_manual_page "tarinakone-$p"
    check_manual_page "tarinakone-$p" en
done
