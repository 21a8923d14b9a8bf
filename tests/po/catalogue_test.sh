#!/bin/sh
# The catalogues against the sources:
#   catalogue_test.sh SOURCE_DIR
# - the template po/tarinakone.pot is what scripts/make-pot makes from the
#   sources now (its date aside);
# - every language's .po has every text of the template, translated, none
#   fuzzy, and no text the sources no longer have; msgfmt finds no fault.
set -eu
source_dir="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0

"$source_dir/scripts/make-pot" "$tmp/tarinakone.pot"
if ! diff -u --ignore-matching-lines='^"POT-Creation-Date:' "$source_dir/po/tarinakone.pot" "$tmp/tarinakone.pot"; then
    echo "po/tarinakone.pot is out of date: run scripts/make-pot" >&2
    status=1
fi

for po in "$source_dir"/po/*.po; do
    name="$(basename "$po")"
    msgfmt --check --statistics --output-file=/dev/null "$po" || status=1
    untranslated="$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid' || true)"
    fuzzy="$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid' || true)"
    if [ "$untranslated" != 0 ] || [ "$fuzzy" != 0 ]; then
        echo "$name: untranslated or fuzzy entries:" >&2
        msgattrib --untranslated --no-obsolete "$po" >&2 || true
        msgattrib --only-fuzzy --no-obsolete "$po" >&2 || true
        status=1
    fi
    if ! msgcmp "$po" "$tmp/tarinakone.pot"; then
        echo "$name lacks texts of the sources: msgmerge --update --no-fuzzy-matching po/$name po/tarinakone.pot" >&2
        status=1
    fi
    stale="$(msgcomm --less-than=2 --no-location "$po" "$tmp/tarinakone.pot" 2>/dev/null | grep -c '^msgid "' || true)"
    # msgcomm prints the header's empty msgid too.
    if [ "$stale" -gt 1 ]; then
        echo "$name has texts that no source has any more:" >&2
        msgcomm --less-than=2 --no-location "$po" "$tmp/tarinakone.pot" >&2 || true
        status=1
    fi
done
exit $status
