#include "compilers/html/html_generator.h"

#include <cstring>
#include <string_view>

#include "common/cp437.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/html/engine_js.h"
#include "compilers/html/page_css.h"
#include "compilers/html/zip_file.h"
#include "game/game_rules.h"
#include "game/place_text.h"
#include "compilers/report/compile_report.h"

namespace {

// The page goes to NAME.html and, as index.html, into NAME.zip.
void pageWrite(HtmlPage& page, std::string_view text) {
    fileWrite(page.file, text);
    writeZipBytes(page.zip, page.zipEntry, text);
}

// The page's lines end in CR LF, as every file of the kit (the JSON data
// holds no raw line end).
void out(HtmlPage& file, std::string_view text) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        pageWrite(file, text.substr(0, end));
        pageWrite(file, "\r\n");
        text.remove_prefix(end + 1);
    }
    pageWrite(file, text);
}

void outNumber(HtmlPage& file, int value) { pageWrite(file, formatPlaceNumber(value).view()); }

void outBool(HtmlPage& file, bool value) { out(file, value ? "true" : "false"); }

// jsonTextChars of every byte, looked up instead of worked out for each
// character of the data.
struct JsonChars {
    char chars[7];
    unsigned char length;
};

const auto JsonCharTable = [] {
    struct Table {
        JsonChars entries[256];
    } table{};
    for (int byte = 0; byte < 256; ++byte) {
        JsonChars& entry = table.entries[byte];
        entry.length = static_cast<unsigned char>(jsonTextChars(static_cast<unsigned char>(byte), entry.chars));
    }
    return table;
}();

// A JSON string of the data: the characters escaped into a local buffer,
// which goes to the file in one write (none of them is a raw line end).
void outJsonText(HtmlPage& file, std::string_view text) {
    // Each entry is copied whole (8 bytes) and the end moved by its length.
    char chars[1024];
    std::size_t used = 0;
    chars[used++] = '"';
    for (char c : text) {
        if (used > sizeof chars - sizeof(JsonChars)) {
            pageWrite(file, std::string_view(chars, used));
            used = 0;
        }
        const JsonChars& entry = JsonCharTable.entries[static_cast<unsigned char>(c)];
        std::memcpy(chars + used, &entry, sizeof entry);
        used += entry.length;
    }
    chars[used++] = '"';
    pageWrite(file, std::string_view(chars, used));
}

void outHtmlText(HtmlPage& file, std::string_view text) {
    char chars[6];
    for (char c : text) out(file, std::string_view(chars, htmlTextChars(static_cast<unsigned char>(c), chars)));
}

template <std::size_t N>
void outJsonTexts(HtmlPage& file, const BoundedText<N>* texts, int count) {
    out(file, "[");
    for (int i = 0; i < count; ++i) {
        if (i > 0) out(file, ",");
        outJsonText(file, texts[i].view());
    }
    out(file, "]");
}

std::size_t unicodeEscape(unsigned code, char chars[6]) {
    constexpr char Hex[] = "0123456789abcdef";
    chars[0] = '\\';
    chars[1] = 'u';
    for (int i = 0; i < 4; ++i) chars[2 + i] = Hex[(code >> (12 - 4 * i)) & 15];
    return 6;
}

std::size_t copyChars(std::string_view text, char chars[6]) {
    for (std::size_t i = 0; i < text.size(); ++i) chars[i] = text[i];
    return text.size();
}

// The key label of choice i: the key and the separator.
NameText fullKeyLabel(const GameSettings& settings, int i) {
    NameText label;
    label.push(settings.commandKeys[i]);
    label.append(settings.separator.view());
    return label;
}

// The key label as the Pascal game writes it: cut where its line cuts it.
NameText keyLabel(const GameSettings& settings, int i) {
    NameText label = fullKeyLabel(settings, i);
    label.cut(pascalStringKept("write", label.view()));
    return label;
}

void outSettings(HtmlPage& file, const GameSettings& settings) {
    out(file, "\n\"scrolling\":");
    outBool(file, settings.scrolling);
    out(file, ",\"useColours\":");
    outBool(file, settings.useColours);
    out(file, ",\"frameChar\":");
    outJsonText(file, std::string_view(&settings.frameChar, 1));
    out(file, ",\n\"commandKeys\":");
    outJsonText(file, std::string_view(settings.commandKeys, ChoiceSlots));
    out(file, ",\n\"labels\":[");
    for (int i = 0; i < ChoiceSlots; ++i) {
        if (i > 0) out(file, ",");
        outJsonText(file, keyLabel(settings, i).view());
    }
    out(file, "],\n\"lineColours\":[");
    for (int r = 0; r < ColourRows; ++r) {
        if (r > 0) out(file, ",");
        out(file, "[");
        outNumber(file, settings.lineColours[r].foreground);
        out(file, ",");
        outNumber(file, settings.lineColours[r].background);
        out(file, "]");
    }
    out(file, "],\n");
}

}  // namespace

std::size_t jsonTextChars(unsigned char byte, char chars[6]) {
    switch (byte) {
    case '"': return copyChars("\\\"", chars);
    case '\\': return copyChars("\\\\", chars);
    case '<':
    case '>':
    case '&': return unicodeEscape(byte, chars);
    default: break;
    }
    if (byte < 32 || byte == 127) return unicodeEscape(byte, chars);
    // Code page 437 has no line or paragraph separator (U+2028, U+2029),
    // the only other characters that a script could take for a line end.
    return cp437GlyphUtf8(byte, chars);
}

std::size_t htmlTextChars(unsigned char byte, char chars[6]) {
    switch (byte) {
    case '&': return copyChars("&amp;", chars);
    case '<': return copyChars("&lt;", chars);
    case '>': return copyChars("&gt;", chars);
    case '"': return copyChars("&quot;", chars);
    case '\'': return copyChars("&#39;", chars);
    default: return cp437GlyphUtf8(byte, chars);
    }
}

std::string_view gameName(const Project& project) {
    const std::string_view name = project.view();
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void openHtmlPage(HtmlPage& page, const Project& project, const GameSettings& settings) {
    HtmlPage& file = page;
    openReplace(page.file, outputFileName(project, HtmlExtension).view());
    openReplace(page.zip, outputFileName(project, ZipExtension).view());
    startZipEntry(page.zip, page.zipEntry, ZipPageName);
    page.firstPlace = true;

    // The policy lets run the page's own script and style, known by their
    // hashes, and nothing else: no other script, no network, no frame.
    out(file, "<!DOCTYPE html>\n<html lang=\"fi\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-");
    out(file, EngineJsSha256);
    out(file, "'; style-src 'sha256-");
    out(file, PageCssSha256);
    out(file, "'; base-uri 'none'; form-action 'none'\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<meta name=\"generator\" content=\"Tarinakone compile-html\">\n<title>");
    outHtmlText(file, gameName(project));
    // The style and the engine stand in their elements exactly as embedded,
    // so that their hashes are those of the policy.
    out(file, "</title>\n<style>");
    out(file, PageCss);
    out(file, "</style>\n</head>\n<body>\n"
              "<div id=\"bar\"><button type=\"button\" id=\"view\">Näytä lukunäkymä</button>\n"
              "<button type=\"button\" id=\"contrast\" aria-pressed=\"false\">Suuri kontrasti</button></div>\n"
              "<main id=\"game\">\n"
              "<div id=\"resume\" hidden><span id=\"resume-text\"></span>\n"
              "<button type=\"button\" id=\"continue\">Jatka</button>\n"
              "<button type=\"button\" id=\"fresh\">Aloita alusta</button></div>\n"
              "<div id=\"screen\" role=\"region\" tabindex=\"0\" aria-label=\"Pelin ruutu\"></div>\n"
              "<div id=\"reader\" role=\"region\" tabindex=\"0\" aria-label=\"Paikan teksti\" hidden>"
              "<div id=\"reader-text\"></div></div>\n"
              "<div id=\"controls\">\n"
              "<div id=\"keys\" role=\"group\" aria-label=\"Valinnat\"></div>\n"
              "<div id=\"status\" hidden><span id=\"status-text\"></span>\n"
              "<button type=\"button\" id=\"again\">Aloita alusta</button> (tai paina Enter)</div>\n"
              "</div>\n"
              "<div id=\"place-text\" class=\"visually-hidden\" aria-live=\"polite\"></div>\n"
              "</main>\n"
              "<noscript><p>Peli tarvitsee toimiakseen JavaScriptin.</p></noscript>\n"
              "<script type=\"application/json\" id=\"tarinakone-data\">\n{\"project\":");
    outJsonText(file, gameName(project));
    out(file, ",");
    outSettings(file, settings);
    out(file, "\"places\":[");
}

void writeHtmlPlace(HtmlPage& page, const GameSettings& settings, CompileReport& report, PlaceNumber number,
                    const PlaceText& place) {
    HtmlPage& file = page;
    out(file, page.firstPlace ? "\n" : ",\n");
    page.firstPlace = false;
    out(file, "{\"number\":");
    outNumber(file, number);
    out(file, ",\n\"description\":");
    outJsonTexts(file, place.description, DescriptionLines);
    out(file, ",\n\"choices\":");
    outJsonTexts(file, place.choices, ChoiceSlots);
    // The targets as numbers, as the Pascal game takes them: a line that
    // is no number leads to place 0, one outside 0-999 to the end.
    out(file, ",\n\"targets\":[");
    for (int i = 0; i < ChoiceSlots; ++i) {
        if (i > 0) out(file, ",");
        outNumber(file, choiceTarget(place.targetTexts[i].view()));
    }
    out(file, "]}");
    for (int i = 0; i < ChoiceSlots; ++i) {
        if (place.choices[i].empty()) continue;
        const NameText label = fullKeyLabel(settings, i);
        if (pascalStringKept("write", label.view()) < label.length) noteShortenedText(report, PlaceLine::Choice, i + 1);
    }
}

void closeHtmlPage(HtmlPage& page) {
    HtmlPage& file = page;
    out(file, "\n]}\n</script>\n<script>");
    out(file, EngineJs);
    out(file, "</script>\n</body>\n</html>\n");
    finishZip(page.zip, page.zipEntry, ZipPageName);
    closeFile(page.file);
    closeFile(page.zip);
}
