"""The projects of the benchmarks (scripts/bench-compilers, bench-check,
bench-map, bench-html): full places of 15 description lines and up to ten
choices to places spread over the project."""

import os

TEXT = "Kivinen käytävä laskeutuu syvälle vuoren sisään; seinät kimmeltävät, ja jossain"


def place_bytes(number, places, choices=9):
    """A full place: 15 description lines and `choices` choices (1 to 10) to
    places spread over the project."""
    lines = [f"{TEXT[:66]} {i:02d}" for i in range(1, 16)]
    lines += [f"{i}: {TEXT[:67]}" for i in range(1, choices + 1)] + [""] * (10 - choices)
    lines += [str((number * 7 + i * 13 + 1) % places) for i in range(1, choices + 1)] + ["0"] * (10 - choices)
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def make_project(folder, places, choices=9):
    os.makedirs(folder)
    for n in range(places):
        with open(os.path.join(folder, f"LUOLA.{n}"), "wb") as f:
            f.write(place_bytes(n, places, choices))
    return [f"LUOLA.{n}" for n in range(places)]
