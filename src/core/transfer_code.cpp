/*
 * Packs a save's progress into a short typed code and merges such a code, or a cloud snapshot,
 * into another save. make and read walk the same fields in the same order: version, web flag,
 * levels, achievements, items, zero padding, check value; a change to one or to the lists they
 * loop over must be matched in the other. redeem decodes the whole code before it touches the
 * save, then merges, gives the gift where one is due and flushes. Merging only adds: a clear, a
 * coin or a higher percentage already in the save is kept.
 */
#include "core/transfer_code.h"

#include "base/rng.h"
#include "core/garage.h"
#include "core/level_catalog.h"
#include "core/web_host.h"
#include "engine/clock.h"
#include "engine/crypto/sha256.h"

#include <algorithm>
#include <optional>

namespace quenlark::core {
namespace {

// Field widths are part of the code's format, so changing one makes existing codes unreadable.
// Seven bits hold 0..127, more than a percentage needs, which is why read checks the range itself.
constexpr int VERSION_BITS = 3;
constexpr int MASK_BITS = 3;
constexpr int PCT_BITS = 7;
using sync::MAX_OPEN_PCT;
// The save and the digest must name the same achievements in the same (bit) order.
static_assert(Progress::ACHIEVEMENTS == sync::ACHIEVEMENTS);
constexpr size_t CHAR_BITS = 5;
// Filling up to a multiple of five bits never takes more than four, so a longer rest means surplus
// characters.
constexpr size_t MAX_PADDING = CHAR_BITS - 1;
// The bits that must remain once the levels are read. Unlike the level fields, this part has a
// fixed length apart from the padding.
constexpr size_t TAIL_BITS = TransferCode::ACHIEVEMENTS.size() + TransferCode::ITEMS.size() + TransferCode::CHECK_BITS;

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void append_unique(std::vector<std::string>& list, std::string_view id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.emplace_back(id);
}

/// The whole part of a percentage, 0..100; 0 for NaN.
int32_t whole_pct(double pct) {
    // Written as a negated comparison because NaN fails every comparison; negative values end here
    // too.
    if (!(pct > 0.0)) return 0;
    if (pct >= 100.0) return 100;
    return static_cast<int32_t>(pct);
}

// Highest bit first, the order BitReader::take rebuilds: value 5 at width 3 appends "101".
void put(std::string& bits, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits += ((value >> i) & 1u) ? '1' : '0';
}

/// Reads fields off a text of '0' and '1'; running out is a value, never a read past the end.
class BitReader {
public:
    explicit BitReader(std::string_view bits) : bits_(bits) {}

    size_t left() const { return bits_.size() - pos_; }
    // A width of 0 yields 0 rather than nothing, which read relies on when a code has no padding.
    std::optional<uint32_t> take(int width) {
        if (left() < static_cast<size_t>(width)) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < width; ++i) v = (v << 1) | (bits_[pos_++] == '1' ? 1u : 0u);
        return v;
    }

private:
    std::string_view bits_;
    size_t pos_ = 0;
};

/// The low CHECK_BITS of the first four hex digits of SHA-256(SALT + body).
std::optional<uint32_t> check_of(std::string_view body) {
    std::string text(TransferCode::SALT);
    text += body;
    const std::string hex = engine::sha256_hex(text);
    if (hex.size() < 4) return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const char c = hex[i];
        // Expects lowercase hex digits: 'a' gives 10 and 'f' gives 15.
        v = (v << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v & ((1u << TransferCode::CHECK_BITS) - 1);
}

Rng& process_rng() {
    // Seeded once, at the first call, and shared from then on, so successive draws continue one
    // sequence.
    static Rng rng(static_cast<uint64_t>(engine::unix_time()) * 1000003u + static_cast<uint64_t>(engine::now_us()));
    return rng;
}

DecodedCode failed(std::string error) {
    DecodedCode out;
    out.error = std::move(error);
    return out;
}

CodeResult failed_result(std::string error) {
    CodeResult out;
    out.error = std::move(error);
    return out;
}

/// The items of the save's garage, in kind order, so that what a step added can be told apart.
std::vector<size_t> owned_counts(const Progress& progress) {
    std::vector<size_t> out;
    for (const KindOwnership& k : progress.data().garage.items) out.push_back(k.unlocked.size());
    return out;
}

// Relies on unlocked lists growing at their end: with 3 items before and 5 now, indexes 3 and 4
// are the new ones. before must come from owned_counts on the same save.
void append_added_since(const Progress& progress, const std::vector<size_t>& before, std::vector<std::string>& list) {
    const auto& kinds = progress.data().garage.items;
    for (size_t k = 0; k < kinds.size(); ++k) {
        for (size_t i = before[k]; i < kinds[k].unlocked.size(); ++i) append_unique(list, kinds[k].unlocked[i]);
    }
}

}  // namespace

// ---- digest -----------------------------------------------------------------------------------------

CloudSnapshot TransferCode::snapshot(const Progress& progress) {
    CloudSnapshot out;
    for (std::string_view id : LEVELS) {
        const LevelRecord* rec = progress.find_level(id);
        if (!rec) continue;
        SnapshotLevel l;
        l.done = rec->completed;
        l.coins = rec->coins;
        // The cap keeps an unfinished level below what a cleared one reports, whatever its best
        // says.
        l.pct = l.done ? 100 : std::min(whole_pct(rec->best_pct), MAX_OPEN_PCT);
        // Levels with nothing to show are left out; a best of 0.4 percent without coins rounds
        // down to 0 and counts as nothing.
        if (l.done || rec->coin_count() > 0 || l.pct > 0) out.levels.emplace(std::string(id), l);
    }
    for (std::string_view a : ACHIEVEMENTS) {
        if (progress.has_achievement(a)) out.achievements.emplace_back(a);
    }
    for (std::string_view item : ITEMS) {
        if (progress.has_item(Garage::kind_of(item), item)) out.items.emplace_back(item);
    }
    // Collected in the order of the code's lists, then sorted by name, so equal progress gives
    // equal snapshots.
    std::sort(out.achievements.begin(), out.achievements.end());
    std::sort(out.items.begin(), out.items.end());
    return out;
}

CloudSnapshot TransferCode::from_cloud(const Json& value) { return sync::from_cloud(value); }

// ---- codes ------------------------------------------------------------------------------------------

std::string TransferCode::make(const Progress& progress) { return make(progress, WebHost::is_web()); }

std::string TransferCode::make(const Progress& progress, bool web) {
    std::string bits;
    put(bits, VERSION, VERSION_BITS);
    put(bits, web ? 1 : 0, 1);
    for (std::string_view id : LEVELS) {
        const LevelRecord* rec = progress.find_level(id);
        // An unplayed level costs one bit, a cleared one five (played, done, three coins) and an
        // open one twelve, with its percentage. The length of a code therefore varies with the
        // progress.
        const bool played = rec && (rec->completed || rec->coin_count() > 0 || rec->best_pct > 0.0);
        put(bits, played ? 1 : 0, 1);
        if (!played) continue;
        put(bits, rec->completed ? 1 : 0, 1);
        uint32_t mask = 0;
        // Coin slot i becomes bit i: the first and third coins give 1 + 4 = 5.
        for (size_t i = 0; i < rec->coins.size(); ++i) mask |= rec->coins[i] ? (1u << i) : 0u;
        put(bits, mask, MASK_BITS);
        if (!rec->completed) put(bits, static_cast<uint32_t>(std::min(whole_pct(rec->best_pct), MAX_OPEN_PCT)), PCT_BITS);
    }
    for (std::string_view a : ACHIEVEMENTS) put(bits, progress.has_achievement(a) ? 1 : 0, 1);
    for (std::string_view item : ITEMS) put(bits, progress.has_item(Garage::kind_of(item), item) ? 1 : 0, 1);
    while ((bits.size() + CHECK_BITS) % CHAR_BITS != 0) bits += '0';
    // Taken over everything before it, padding included, so the padding must be in place first. It
    // was sized with CHECK_BITS counted in, which makes the total divide evenly into characters.
    const std::optional<uint32_t> check = check_of(bits);
    if (!check) return "";
    put(bits, *check, CHECK_BITS);

    std::string code;
    for (size_t i = 0; i < bits.size(); i += CHAR_BITS) {
        // A dash goes between groups; the test for i > 0 keeps one from leading the code.
        if (i > 0 && (i / CHAR_BITS) % GROUP == 0) code += '-';
        uint32_t v = 0;
        for (size_t b = 0; b < CHAR_BITS; ++b) v = (v << 1) | (bits[i + b] == '1' ? 1u : 0u);
        code += ALPHABET[v];
    }
    return code;
}

std::string TransferCode::normalize(std::string_view text) { return sync::normalize(text); }

DecodedCode TransferCode::read(std::string_view code) {
    const std::string text = normalize(code);
    if (text.empty()) return failed("empty");
    // Bounds the work before any bits are unpacked or hashed.
    if (text.size() > MAX_CHARS) return failed("format");
    std::string bits;
    bits.reserve(text.size() * CHAR_BITS);
    for (char c : text) {
        const size_t v = ALPHABET.find(c);
        if (v == std::string_view::npos) return failed("format");
        // Each character restores the five bits that make turned into an ALPHABET index.
        put(bits, static_cast<uint32_t>(v), static_cast<int>(CHAR_BITS));
    }
    if (bits.size() < MIN_BITS) return failed("format");

    DecodedCode out;
    BitReader r(bits);
    const uint32_t version = *r.take(VERSION_BITS);  // MIN_BITS are there
    out.web = *r.take(1) == 1;
    for (std::string_view id : LEVELS) {
        const std::optional<uint32_t> played = r.take(1);
        if (!played) return failed("format");
        // No further fields follow for an unplayed level, so the next bit already belongs to the
        // next level.
        if (*played == 0) continue;
        const std::optional<uint32_t> done = r.take(1);
        const std::optional<uint32_t> mask = r.take(MASK_BITS);
        if (!done || !mask) return failed("format");
        SnapshotLevel l;
        l.done = *done == 1;
        l.pct = 100;
        if (!l.done) {
            const std::optional<uint32_t> pct = r.take(PCT_BITS);
            // Rejected rather than clamped: make never writes an open level above the cap.
            if (!pct || *pct > static_cast<uint32_t>(MAX_OPEN_PCT)) return failed("format");
            l.pct = static_cast<int32_t>(*pct);
        }
        for (size_t i = 0; i < l.coins.size(); ++i) l.coins[i] = ((*mask >> i) & 1u) != 0;
        out.levels.emplace(std::string(id), l);
    }
    // From here on takes are dereferenced without a test, because this guarantees bits for all
    // achievements, all items and the check value. It also keeps the padding subtraction below
    // from wrapping around.
    if (r.left() < TAIL_BITS) return failed("format");
    for (std::string_view a : ACHIEVEMENTS) {
        if (*r.take(1) == 1) out.achievements.emplace_back(a);
    }
    for (std::string_view item : ITEMS) {
        if (*r.take(1) == 1) out.items.emplace_back(item);
    }
    const size_t padding = r.left() - CHECK_BITS;
    // Padding must be short and all zeros, as make writes it. The length test comes first, so take
    // is asked for at most four bits.
    if (padding > MAX_PADDING || *r.take(static_cast<int>(padding)) != 0) return failed("format");

    // The same span make hashed: all bits but the check value itself.
    const std::string_view body = std::string_view(bits).substr(0, bits.size() - CHECK_BITS);
    const std::optional<uint32_t> expected = check_of(body);
    if (!expected || *r.take(CHECK_BITS) != *expected) return failed("check");
    // Compared only after the check value matches, so a mistyped character in the version field is
    // not reported as a different version.
    if (version != VERSION) return failed("version");
    out.ok = true;
    return out;
}

// ---- merging and redeeming ----------------------------------------------------------------------------

MergeSummary TransferCode::merge(Progress& progress, const DecodedCode& code) {
    CloudSnapshot s;
    s.levels = code.levels;
    s.achievements = code.achievements;
    s.items = code.items;
    return merge(progress, s);
}

MergeSummary TransferCode::merge(Progress& progress, const CloudSnapshot& snapshot) {
    MergeSummary out;
    for (const auto& [id, in] : snapshot.levels) {
        LevelRecord& rec = progress.level(id);
        // rec is a reference into the save, so the old values are copied before the changes below
        // to tell whether the level gained anything.
        const bool was_completed = rec.completed;
        const double old_pct = rec.best_pct;
        const int old_coins = rec.coin_count();
        if (in.done) {
            if (!rec.completed) {
                rec.completed = true;
                // A save that never cleared the level now counts one completion; a higher count
                // stays.
                rec.completions = std::max<int64_t>(rec.completions, 1);
            }
            rec.best_pct = 100.0;
            // Stars come from this build's catalogue, never from the other device.
            const CatalogEntry* entry = progress.catalog().find(id);
            // A level missing from the catalogue contributes 0, and the max below then leaves its
            // stars as they were.
            const int64_t stars = entry ? std::clamp<int64_t>(entry->stars, 0, Progress::MAX_STARS) : 0;
            rec.stars = std::max(rec.stars, stars);
        } else {
            // A cloud snapshot reaches this without read's range check, so the value is clamped
            // here: an open level cannot be lifted to a full 100.
            rec.best_pct = std::max(rec.best_pct, static_cast<double>(std::clamp(in.pct, 0, MAX_OPEN_PCT)));
        }
        // A clear takes only the slots the level has; a flag beyond them would count a coin that
        // does not exist in every total that opens levels and items.
        const size_t slots = static_cast<size_t>(progress.coin_slots(id));
        // A union: owning the first coin and receiving the second leaves both set.
        for (size_t i = 0; i < in.coins.size() && i < slots; ++i) rec.coins[i] = rec.coins[i] || in.coins[i];
        // Counts levels that gained something, so merging the same snapshot again adds none.
        if (rec.completed != was_completed || rec.best_pct > old_pct || rec.coin_count() > old_coins) ++out.levels;
    }
    for (const std::string& a : snapshot.achievements) {
        // Ids outside the code's own list are skipped before the save is touched.
        if (listed(ACHIEVEMENTS, a) && progress._record_achievement(a)) ++out.achievements;
    }
    for (const std::string& item : snapshot.items) {
        if (listed(ITEMS, item) && progress._add_item(Garage::kind_of(item), item, false)) {
            append_unique(out.items, item);
        }
    }
    progress._dirty = true;
    progress._recount();
    progress._refresh_unlocks(false);
    // Counted after the unlock refresh and right before the icon sync, so the difference holds
    // just what _sync_skin_icons added.
    const std::vector<size_t> before = owned_counts(progress);
    progress._sync_skin_icons();
    append_added_since(progress, before, out.items);
    // Garage::sync may name items already reported, hence append_unique.
    for (const std::string& item : Garage::sync(progress, false)) append_unique(out.items, item);
    return out;
}

CodeResult TransferCode::redeem(Progress& progress, std::string_view code) {
    return redeem(progress, code, !WebHost::is_web());
}

CodeResult TransferCode::redeem(Progress& progress, std::string_view code, bool native, Rng* rng) {
    // Refused before decoding, so a read-only save gets this error even for a bad code.
    if (progress.read_only()) return failed_result("readonly");
    const DecodedCode decoded = read(code);
    if (!decoded.ok) return failed_result(decoded.error);
    MergeSummary merged = merge(progress, decoded);
    CodeResult out;
    out.ok = true;
    out.levels = merged.levels;
    out.achievements = merged.achievements;
    out.items = std::move(merged.items);
    out.from_app = !decoded.web;
    // Only a code made in a web build and redeemed outside one earns the gift; a code between two
    // native builds merges progress and nothing more.
    if (native && decoded.web) {
        GiftResult gift = give_gift(progress, rng);
        out.gift = std::move(gift.gift);
        out.gift_random = gift.gift_random;
        out.gift_had = gift.gift_had;
    }
    // Runs after both the merge and the gift, so the flush covers them together.
    progress.flush_now();
    return out;
}

// ---- the gift ---------------------------------------------------------------------------------------

GiftResult TransferCode::give_gift(Progress& progress, Rng* rng) {
    GiftResult out;
    // The badge marks the gift as used: a second web code still merges its progress but reports
    // gift_had and gives nothing.
    if (progress.has_badge(BONUS_BADGE)) {
        out.gift_had = true;
        return out;
    }
    out.gift = pick_gift(progress, rng);
    // The badge goes in first, so that the save the selection writes never holds a gift without it.
    (void)progress.grant_badge(BONUS_BADGE);
    // With nothing left to give, gift stays empty, yet the badge has been granted and the gift
    // counts as used.
    if (!out.gift.empty()) {
        const std::string kind = Garage::kind_of(out.gift);
        (void)progress._add_item(kind, out.gift, false);
        (void)progress.select_item(kind, out.gift);
        // Anything other than the fixed bonus item came from the random draw.
        out.gift_random = out.gift != BONUS_ITEM;
    }
    return out;
}

std::string TransferCode::pick_gift(const Progress& progress, Rng* rng) {
    // The bonus item comes first; the draw happens only for a save that already has it.
    if (!progress.has_item(Garage::kind_of(BONUS_ITEM), BONUS_ITEM)) return std::string(BONUS_ITEM);
    std::vector<std::string_view> left;
    for (std::string_view item : TOP_POOL) {
        // Leaves out items whose unlock condition the save already meets, even when not yet owned,
        // so the draw holds only ones still to be earned.
        if (!progress.has_item(Garage::kind_of(item), item) &&
            !Garage::condition_met(progress, Garage::unlock_of(item))) {
            left.push_back(item);
        }
    }
    if (left.empty()) return "";
    // A caller's generator makes the choice repeatable; without one the shared generator is used.
    Rng& r = rng ? *rng : process_rng();
    return std::string(left[r.below(static_cast<uint32_t>(left.size()))]);
}

}  // namespace quenlark::core
