/*
 * Cleans and checks the codes, ids and keys that belong to an account. Text typed by a person goes
 * through normalize first, since is_account_code accepts only characters of ALPHABET and does not
 * fold case or look-alikes itself.
 */
#include "sync/sync_code.h"

namespace quenlark::sync {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string normalize(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // A code pasted from a text with CRLF line ends keeps reading, as one with LF does.
        if (c == ' ' || c == '-' || c == '_' || c == '\n' || c == '\r' || c == '\t' || c == '.') continue;
        // The letters are folded after upper-casing, so o, i and l count too: " ab-cO l " becomes
        // ABC01.
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        out += c;
    }
    return out;
}

bool is_account_code(std::string_view code) {
    if (code.size() != CODE_LEN) return false;
    for (char c : code) {
        if (ALPHABET.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool is_account_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool is_account_key(std::string_view key) {
    if (key.size() < 16 || key.size() > 256) return false;
    for (char c : key) {
        // A space (0x20) passes, control bytes and DEL do not, and bytes above 0x7e fail whether
        // char is signed or not.
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

std::string shown_code(std::string_view code) {
    // The length is checked first because the split is fixed: ABCD2345 becomes ABCD-2345.
    if (code.size() != CODE_LEN) return "";
    std::string out(code.substr(0, 4));
    out += '-';
    out += code.substr(4);
    return out;
}

}  // namespace quenlark::sync
