#pragma once

#include "base/rng.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark::fuzz {

/// Seeded changes to a document, of the kinds that hostile files make: flipped, inserted, removed and
/// repeated bytes, truncation; and, where the text is JSON, values replaced by nesting far past the
/// reader's limit, by huge, tiny, negative and non-finite numbers or by values of another type, repeated
/// keys and long arrays. One seed and one input give one output on every machine.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}

    /// One to three changes to text.
    std::string mutate(std::string_view text);

private:
    std::string mutate_bytes(std::string text);
    /// Empty when text is not a JSON array or object.
    std::string mutate_value(std::string_view text);
    std::string nesting();
    std::string number(const std::string& old);
    std::string other_type();

    Rng rng_;
};

}  // namespace quenlark::fuzz
