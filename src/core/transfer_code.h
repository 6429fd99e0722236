#pragma once

#include "base/json.h"
#include "core/progress.h"
#include "sync/cloud_snapshot.h"
#include "sync/sync_code.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {
class Rng;
}

namespace quenlark::core {

using sync::CloudSnapshot;
using sync::SnapshotLevel;

/// What read() found in a code. When ok is false only error means anything.
struct DecodedCode {
    bool ok = false;
    std::string error;  ///< "", "empty", "format", "check" or "version"
    bool web = false;   ///< made by the web build
    std::map<std::string, SnapshotLevel, std::less<>> levels;
    std::vector<std::string> achievements;
    std::vector<std::string> items;
};

struct MergeSummary {
    int64_t levels = 0;        ///< records that improved
    int64_t achievements = 0;  ///< achievements added
    std::vector<std::string> items;  ///< items newly owned, those the merge's unlocks gave included
};

struct GiftResult {
    std::string gift;          ///< the item given, or ""
    bool gift_random = false;  ///< drawn from TOP_POOL
    bool gift_had = false;     ///< this save had its gift already
};

/// The result of a redemption; when ok is false only error means anything.
struct CodeResult {
    bool ok = false;
    std::string error;  ///< "", "readonly", or one of DecodedCode's errors
    int64_t levels = 0;
    int64_t achievements = 0;
    std::vector<std::string> items;
    std::string gift;
    bool gift_random = false;
    bool gift_had = false;
    bool from_app = false;  ///< the code came from an installed build, not the web build
};

/// Offline transfer codes: the essential progress as a short base-32 text that another installation
/// redeems, the cloud digest of the same progress, and the one-time gift for bringing web progress
/// into an installed build.
///
/// A code is a bit string, each field most significant bit first: version (3), web (1); per level of
/// LEVELS played (1) and, when played, done (1) and the coin mask (3), and when not done the percent
/// (7, at most 99); a bit per achievement (16) and per item (14); 0..4 zero bits of padding; the
/// check (15). Every 5 bits are one character of ALPHABET, grouped by GROUP with "-".
///
/// Every field is a bit or a small number against a fixed list, so a code cannot carry an id, a path
/// or a free number, and a merge only raises what this build can hold. Anyone can make a code that
/// passes, since every build holds the check text: the check catches typos, not forgery.
class TransferCode {
public:
    TransferCode() = delete;

    static constexpr int VERSION = 1;
    static constexpr std::string_view ALPHABET = sync::ALPHABET;
    static constexpr int CHECK_BITS = 15;
    static constexpr size_t GROUP = 4;
    /// Placed before the bits when the check is computed. Not a secret: it is in every build, and
    /// every code in use depends on it, so it never changes.
    static constexpr std::string_view SALT = "quenlark-transfer-check:v1/Hq7Mz2Kw9R";
    /// Version, web, achievements, items and check; the shortest code has one bit of padding more.
    static constexpr size_t MIN_BITS = 64;
    /// Every level played and not done, padded: 230 bits. A longer text is refused unread.
    static constexpr size_t MAX_CHARS = 46;

    /// In bit order; never reorder or remove, only a new version may.
    static constexpr const std::array<std::string_view, 15>& LEVELS = sync::LEVELS;
    static constexpr const std::array<std::string_view, 16>& ACHIEVEMENTS = Progress::ACHIEVEMENTS;
    static constexpr const std::array<std::string_view, 14>& ITEMS = sync::ITEMS;

    static constexpr std::string_view BONUS_ITEM = "cube_aurora";
    static constexpr std::string_view BONUS_BADGE = "app_bonus";
    /// What a repeated gift is drawn from.
    static constexpr std::array<std::string_view, 12> TOP_POOL{
        "cube_core", "cube_prism", "trail_05", "trail_04", "death_fx_04", "ship_04",
        "ball_04",   "ufo_04",     "wave_04",  "robot_04", "spider_04",   "swing_04"};

    /// The grouped code of the save, marked as made by the web build when web is true (by default
    /// when this is the web build). Empty only when the check cannot be computed.
    static std::string make(const Progress& progress);
    static std::string make(const Progress& progress, bool web);
    /// White space trimmed, ASCII upper-cased (never by the process locale), spaces, "-", "_", ".",
    /// tabs, line feeds and carriage returns removed, then O read as 0 and I and L as 1. Serves cloud
    /// sync codes too.
    static std::string normalize(std::string_view text);
    /// Decodes a typed or pasted text; every failure is a value, whatever the text holds.
    static DecodedCode read(std::string_view code);

    /// Raises the save by the digest (nothing is ever lowered) without writing the file, then
    /// recounts, opens levels, owns the skin cubes and runs the garage sync, all without signals.
    /// Coin flags count only for slots the level has; achievements and items only from the lists.
    static MergeSummary merge(Progress& progress, const CloudSnapshot& snapshot);
    static MergeSummary merge(Progress& progress, const DecodedCode& code);

    /// Reads and merges a code and writes the save; an installed build (native, by default when this
    /// is not the web build) redeeming a web build's code also gets the gift. A read-only save gives
    /// "readonly". A failed redemption leaves the save as it was.
    static CodeResult redeem(Progress& progress, std::string_view code);
    static CodeResult redeem(Progress& progress, std::string_view code, bool native, Rng* rng = nullptr);

    /// The one gift of a save, guarded by BONUS_BADGE: the gift is owned and selected (which saves),
    /// and the badge is granted even when nothing was left to give. rng null: the process-wide one.
    static GiftResult give_gift(Progress& progress, Rng* rng = nullptr);
    /// BONUS_ITEM while it is not owned, else a uniform draw from the TOP_POOL items neither owned nor
    /// open by their own rule, else "".
    static std::string pick_gift(const Progress& progress, Rng* rng = nullptr);

    /// The digest of the save: the LEVELS records that are done, hold a coin or a whole percent above
    /// 0, and the held achievements and owned items of the lists, each list sorted.
    static CloudSnapshot snapshot(const Progress& progress);
    /// A clean digest from a server's data, field by field: wrong types are dropped, numbers clamped,
    /// only ids of the lists kept, each once.
    static CloudSnapshot from_cloud(const Json& value);
};

}  // namespace quenlark::core
