#include "compilers/html/html_generator.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/cp437.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/html/engine_js.h"
#include "compilers/html/page_css.h"
#include "compilers/html/sha256.h"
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

namespace {

constexpr EngineText EngineTexts[] = {
    // TRANSLATORS: the web page's name of the key of a choice that is a
    // special key the page cannot name (on its button).
    {.message = N_("Erikoisnäppäin")},
    // TRANSLATORS: the web page's name of the space bar (on a button).
    {.message = N_("Välilyönti")},
    // TRANSLATORS: the web page offers to go on at place %1 of an earlier visit.
    {.message = N_("Jatketaanko siitä, mihin jäit (paikka %1)?"), .code = "offered"},
    {.message = NC_("verkkosivu", "Peli päättyi.")},
    {.message = N_("Peli ei pääse jatkumaan: paikkaa %1 ei ole pelissä."), .code = "session.paikka"},
    // TRANSLATORS: the button of the web page's reading view that goes back
    // to the %1 (80x25) screen.
    {.message = N_("Näytä %1-ruutu"), .text = "80×25"},
    {.message = N_("Näytä lukunäkymä")},
};

}  // namespace

std::span<const EngineText> engineTexts() { return EngineTexts; }

namespace {

// `text` (UTF-8) as a JavaScript string literal between apostrophes: a
// backslash and an apostrophe escaped, and a control character and "<"
// (which could end the script element) as escapes of their code.
void appendJsString(std::string& out, std::string_view text) {
    out.push_back('\'');
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 32 || byte == 127 || c == '<') {
            char chars[6];
            out.append(chars, unicodeEscape(byte, chars));
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
}

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    char chars[6];
    for (char c : text) out.append(chars, cp437GlyphUtf8(static_cast<unsigned char>(c), chars));
    return out;
}

}  // namespace

std::string engineExpression(const EngineText& text, std::string_view utf8Words) {
    std::string out;
    const std::size_t at = utf8Words.find("%1");
    if (at != std::string_view::npos && !text.code.empty()) {
        appendJsString(out, utf8Words.substr(0, at));
        out.append(" + ");
        out.append(text.code);
        out.append(" + ");
        appendJsString(out, utf8Words.substr(at + 2));
    } else if (at != std::string_view::npos && !text.text.empty()) {
        std::string words(utf8Words);
        words.replace(at, 2, text.text);
        appendJsString(out, words);
    } else {
        appendJsString(out, utf8Words);
    }
    return out;
}

std::string engineScript() {
    std::string script(EngineJs);
    if (languageCode() == "fi") return script;
    for (const EngineText& text : EngineTexts) {
        const std::string finnish = engineExpression(text, text.message.source);
        const std::string translated = engineExpression(text, utf8FromCp437(translate(text.message)));
        for (std::size_t at = script.find(finnish); at != std::string::npos;
             at = script.find(finnish, at + translated.size()))
            script.replace(at, finnish.size(), translated);
    }
    return script;
}

void openHtmlPage(HtmlPage& page, const Project& project, const GameSettings& settings) {
    HtmlPage& file = page;
    // The embedded engine and its build-time hash in Finnish; in another
    // language the engine with its texts and the hash of that.
    const std::string_view language = languageCode();
    if (language == "fi") {
        page.script.clear();
        page.scriptSha256.clear();
    } else {
        page.script = engineScript();
        page.scriptSha256 = sha256Base64(page.script);
    }
    openReplace(page.file, outputFileName(project, HtmlExtension).view());
    openReplace(page.zip, outputFileName(project, ZipExtension).view());
    startZipEntry(page.zip, page.zipEntry, ZipPageName);
    page.firstPlace = true;

    // The policy lets run the page's own script and style, known by their
    // hashes, and nothing else: no other script, no network, no frame.
    out(file, "<!DOCTYPE html>\n<html lang=\"");
    outHtmlText(file, language);
    out(file, "\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-");
    out(file, page.script.empty() ? EngineJsSha256 : std::string_view(page.scriptSha256));
    out(file, "'; style-src 'sha256-");
    out(file, PageCssSha256);
    out(file, "'; base-uri 'none'; form-action 'none'\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<meta name=\"generator\" content=\"Tarinakone compile-html\">\n<title>");
    outHtmlText(file, projectPrefix(project));
    // The style and the engine stand in their elements exactly as embedded,
    // so that their hashes are those of the policy.
    out(file, "</title>\n<style>");
    out(file, PageCss);
    // The page's own words, in the language of the compile.
    out(file, "</style>\n</head>\n<body>\n"
              "<div id=\"bar\"><button type=\"button\" id=\"view\">");
    outHtmlText(file, TR("Näytä lukunäkymä"));
    out(file, "</button>\n"
              "<button type=\"button\" id=\"contrast\" aria-pressed=\"false\">");
    // TRANSLATORS: the web page's button that turns on high contrast.
    outHtmlText(file, TR("Suuri kontrasti"));
    out(file, "</button></div>\n"
              "<main id=\"game\">\n"
              "<div id=\"resume\" hidden><span id=\"resume-text\"></span>\n"
              "<button type=\"button\" id=\"continue\">");
    // TRANSLATORS: the web page's button: go on where the player left off.
    outHtmlText(file, TRC("verkkosivu", "Jatka"));
    out(file, "</button>\n"
              "<button type=\"button\" id=\"fresh\">");
    outHtmlText(file, TRC("verkkosivu", "Aloita alusta"));
    out(file, "</button></div>\n"
              "<div id=\"screen\" role=\"region\" tabindex=\"0\" aria-label=\"");
    outHtmlText(file, TR("Pelin ruutu"));
    out(file, "\"></div>\n"
              "<div id=\"reader\" role=\"region\" tabindex=\"0\" aria-label=\"");
    outHtmlText(file, TR("Paikan teksti"));
    out(file, "\" hidden>"
              "<div id=\"reader-text\"></div></div>\n"
              "<div id=\"controls\">\n"
              "<div id=\"keys\" role=\"group\" aria-label=\"");
    // TRANSLATORS: the web page's name of the group of the place's choices.
    outHtmlText(file, TRC("verkkosivu", "Valinnat"));
    out(file, "\"></div>\n"
              "<div id=\"status\" hidden><span id=\"status-text\"></span>\n"
              "<button type=\"button\" id=\"again\">");
    outHtmlText(file, TRC("verkkosivu", "Aloita alusta"));
    out(file, "</button> ");
    // TRANSLATORS: after the web page's button "Aloita alusta" (start over).
    outHtmlText(file, TR("(tai paina Enter)"));
    out(file, "</div>\n"
              "</div>\n"
              "<div id=\"place-text\" class=\"visually-hidden\" aria-live=\"polite\"></div>\n"
              "</main>\n"
              "<noscript><p>");
    outHtmlText(file, TR("Peli tarvitsee toimiakseen JavaScriptin."));
    out(file, "</p></noscript>\n"
              "<script type=\"application/json\" id=\"tarinakone-data\">\n{\"project\":");
    outJsonText(file, projectPrefix(project));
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
    out(file, page.script.empty() ? EngineJs : std::string_view(page.script));
    out(file, "</script>\n</body>\n</html>\n");
    finishZip(page.zip, page.zipEntry, ZipPageName);
    closeFile(page.file);
    closeFile(page.zip);
}
