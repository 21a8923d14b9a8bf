// The readers of the Twee 3 and Twine 2 HTML formats and the import of
// what they read, on any bytes: a file that is no story is refused with a
// line of the file, and every place made from one is a place the maker
// could have written (lines of printable code page 437, choices from slot
// 1 on without a gap, every target a place 0-999), with the notes on lines
// of the file. A passage text of any bytes is drafted too.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"
#include "twee/passage_draft.h"
#include "twee/story.h"
#include "twee/story_import.h"

using namespace fuzzing;

namespace {

StoryFile story;
StoryImport imported;
ImportNotes notes;
PassageDraft draft;

bool printable(std::string_view cp437) {
    return std::all_of(cp437.begin(), cp437.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte != 127;
    });
}

void requirePlace(const Place& place, std::string_view input) {
    for (const LineText& line : place.description) require(printable(line.view()), "a control byte in a line", input);
    bool gap = false;
    int choices = 0;
    for (int k = 0; k < ChoiceSlots; ++k) {
        const LineText& choice = place.choices[k];
        require(printable(choice.view()), "a control byte in a choice", input);
        if (choice.empty()) {
            gap = true;
            require(place.targets[k] == 0, "an empty choice with a target", input);
            continue;
        }
        require(!gap, "a gap among the choices", input);
        require(choice.view().find_first_not_of(' ') != std::string_view::npos, "a blank choice", input);
        require(place.targets[k] >= 0 && place.targets[k] <= EndPlace, "a target that is no place", input);
        ++choices;
    }
    require(choices > 0, "a place without a choice", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;

    clearNotes(notes);
    draftPassage(input, 1, 0, draft, &notes);
    require(draft.lineCount <= DescriptionLines && draft.linkCount <= ChoiceSlots, "a draft past its limits", input);
    for (int i = 0; i < draft.lineCount; ++i) require(printable(draft.description[i].view()), "a control byte drafted", input);

    clearNotes(notes);
    ReadProblem problem;
    if (!readStory(input, story, notes, problem)) {
        require(problem.line >= 0 && problem.line <= lines, "a problem on no line of the file", input);
        return 0;
    }
    importStory(story, imported, notes);
    int count = 0;
    for (const ImportedPlace& place : imported.places) {
        if (!place.present) continue;
        ++count;
        requirePlace(place.place, input);
    }
    require(count == imported.placeCount, "places miscounted", input);
    require(count == 0 || imported.places[StartPlace].present, "places without place 0", input);
    for (std::size_t i = 0; i < notes.count; ++i)
        require(notes.items[i].line >= 0 && notes.items[i].line <= lines, "a note on no line of the file", input);
    return 0;
}
