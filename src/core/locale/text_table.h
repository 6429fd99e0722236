#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace quenlark::core {

/// One text of a language table: the key and its text, raw UTF-8 with its printf-style placeholders
/// unfilled.
struct TextEntry {
    std::string_view key;
    std::string_view text;
};

/// A constant text table: entries sorted by key, so that a lookup is a binary search that allocates
/// nothing. Tables are built at compile time (see sorted_entries) and never change.
class TextTable {
public:
    /// entries must be sorted by key and outlive the table.
    constexpr TextTable(std::string_view code, std::span<const TextEntry> entries) : code_(code), entries_(entries) {}

    std::string_view code() const { return code_; }
    std::span<const TextEntry> entries() const { return entries_; }

    /// The text of the key, or null when the table lacks it. A present key is found even when its
    /// text is empty.
    const std::string_view* find(std::string_view key) const {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const TextEntry& e, std::string_view k) { return e.key < k; });
        return it != entries_.end() && it->key == key ? &it->text : nullptr;
    }

private:
    std::string_view code_;
    std::span<const TextEntry> entries_;
};

/// The entries of a table as written (in whatever order reads best) sorted by key, at compile time.
/// An insertion sort, because it is stable (of two entries with one key the first written stays
/// first, and a lint names both) and std::stable_sort cannot run at compile time.
template <size_t N>
constexpr std::array<TextEntry, N> sorted_entries(const TextEntry (&written)[N]) {
    std::array<TextEntry, N> out{};
    for (size_t i = 0; i < N; ++i) {
        size_t j = i;
        for (; j > 0 && written[i].key < out[j - 1].key; --j) out[j] = out[j - 1];
        out[j] = written[i];
    }
    return out;
}

/// The text of the key in the first table of the chain that holds it; the key itself when none does.
/// A null table in the chain is skipped. The result views either a table's text or the key.
std::string_view lookup_text(std::string_view key, std::initializer_list<const TextTable*> chain);

}  // namespace quenlark::core
