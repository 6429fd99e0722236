/*
 * Maps the case of single code points by range arithmetic instead of tables, then applies that
 * mapping to whole UTF-8 strings. The two text functions decode one code point at a time, map it
 * through upper_of or lower_of and append the result to a new string. Title casing also asks
 * is_word_char where words begin and end, which falls back on the two mappings for characters
 * outside its own ranges.
 */
#include "engine/text/text_case.h"

#include "engine/text/utf8.h"

namespace quenlark::engine {
namespace {

// In blocks where a capital and its small letter are neighbours, parity tells which of the two cp
// is.
bool is_odd(char32_t cp) { return (cp & 1) != 0; }

// Letters of the covered blocks that have no case partner still count as word letters.
bool is_word_char(char32_t cp) {
    if (cp == '\'' || cp == 0x2019) return true;
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return true;
    // These three have no partner in upper_of or lower_of, so the fallback at the end would miss
    // them.
    if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
    if (cp >= 0xC0 && cp <= 0x24F) return cp != 0xD7 && cp != 0xF7;
    if (cp >= 0x400 && cp <= 0x52F) return !(cp >= 0x482 && cp <= 0x489);
    // The mappings leave this block unchanged, yet its letters must not split a word: without this
    // line the letter after U+1EA1 would be capitalised.
    if (cp >= 0x1E00 && cp <= 0x1EFF) return true;
    return upper_of(cp) != cp || lower_of(cp) != cp;
}

}  // namespace

// The tests run in ascending order, and the early ones rely on the returns above them. A code
// point that no range claims, such as 0x138, comes back as it is.
char32_t upper_of(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    if (cp < 0xE0) return cp;
    if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 32;
    if (cp == 0xFF) return 0x178;
    if (cp <= 0x12F) return is_odd(cp) ? cp - 1 : cp;
    if (cp == 0x131) return 'I';
    if (cp >= 0x132 && cp <= 0x137) return is_odd(cp) ? cp - 1 : cp;
    // Here the capitals are the odd ones, so the parity rule flips: 0x13A gives 0x139, whereas
    // 0x101 gives 0x100 above.
    if (cp >= 0x139 && cp <= 0x148) return is_odd(cp) ? cp : cp - 1;
    if (cp >= 0x14A && cp <= 0x177) return is_odd(cp) ? cp - 1 : cp;
    if (cp >= 0x179 && cp <= 0x17E) return is_odd(cp) ? cp : cp - 1;
    if (cp == 0x17F) return 'S';
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F))
        return is_odd(cp) ? cp - 1 : cp;
    if (cp >= 0x4C1 && cp <= 0x4CE) return is_odd(cp) ? cp : cp - 1;
    if (cp == 0x4CF) return 0x4C0;
    return cp;
}

char32_t lower_of(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp < 0xC0) return cp;
    if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 32;
    if (cp < 0x100) return cp;
    if (cp <= 0x12F) return is_odd(cp) ? cp : cp + 1;
    // One-way: upper_of turns 'i' into 'I', not back into 0x130.
    if (cp == 0x130) return 'i';
    if (cp >= 0x132 && cp <= 0x137) return is_odd(cp) ? cp : cp + 1;
    if (cp >= 0x139 && cp <= 0x148) return is_odd(cp) ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177) return is_odd(cp) ? cp : cp + 1;
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x179 && cp <= 0x17E) return is_odd(cp) ? cp + 1 : cp;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F))
        return is_odd(cp) ? cp : cp + 1;
    if (cp >= 0x4C1 && cp <= 0x4CE) return is_odd(cp) ? cp + 1 : cp;
    if (cp == 0x4C0) return 0x4CF;
    return cp;
}

std::string to_upper_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = utf8_next(text, pos);
        // upper_of returns a single code point and so leaves 0xDF alone; the two-letter form has
        // to be written here.
        if (cp == 0xDF) {
            out += "SS";
        } else {
            utf8_append(out, upper_of(cp));
        }
    }
    return out;
}

std::string to_title_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Digits set this too, so "3RD" becomes "3rd" and not "3Rd".
    bool in_word = false;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = utf8_next(text, pos);
        if (!is_word_char(cp)) {
            in_word = false;
            utf8_append(out, cp);
            continue;
        }
        utf8_append(out, in_word ? lower_of(cp) : upper_of(cp));
        // An apostrophe neither starts a word nor ends one: "'twas" and "don't" stay whole.
        if (cp != '\'' && cp != 0x2019) in_word = true;
    }
    return out;
}

}  // namespace quenlark::engine
