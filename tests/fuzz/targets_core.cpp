// The game's own files and inputs: settings, the save, transfer codes and cloud digests, the level
// catalogue and the page query.
#include "targets.h"

#include "base/json.h"
#include "base/paths.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/transfer_code.h"
#include "core/web_host.h"
#include "engine/files/user_dir.h"

#include <filesystem>

namespace quenlark::fuzz {

namespace fs = std::filesystem;
using namespace quenlark::core;

namespace {

/// An empty user folder in the scratch folder.
fs::path empty_user_folder() {
    const fs::path dir = fs::path(scratch()) / "user";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    engine::UserDir::set_root(dir);
    return dir;
}

/// An empty user folder in the scratch folder, with the input as its file `name`.
fs::path fresh_user_folder(const std::string& name, std::string_view input) {
    const fs::path dir = empty_user_folder();
    if (!write_text_file(dir / name, input)) fail("user folder", "cannot write " + name);
    return dir;
}

/// Nothing on disk is lost because it was refused: the input's bytes are still in some file.
void require_kept(std::string_view target, const fs::path& dir, std::string_view input) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (read_text_file(e.path()) == input) return;
    }
    fail(target, "the file that was read is gone from the user folder");
}

/// A refused file is kept as <name>.corrupt-<time>.
bool has_corrupt_copy(const fs::path& dir) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

/// The value with its keys in byte order: files are written with sorted keys.
nlohmann::json canon(const Json& v) { return nlohmann::json::parse(v.dump()); }

const LevelCatalog& game_catalog() {
    static const LevelCatalog catalog =
        LevelCatalog::from_text(read_text_file(fs::path(QL_TEST_DATA_DIR) / "progress/catalog.json").value_or(""));
    return catalog;
}

/// Whatever a merge put into the save, the save's own code reads.
void require_code_of(std::string_view target, const Progress& p) {
    const DecodedCode back = TransferCode::read(TransferCode::make(p));
    if (!back.ok) fail(target, "the save's own code does not read (" + back.error + ")");
}

}  // namespace

Verdict settings_file(std::string_view input) {
    const fs::path dir = fresh_user_folder(Settings::FILE_NAME, input);
    Settings s;
    s.load_now();
    // Every setting keeps its default's type, whatever the file held.
    for (auto it = Settings::DEFAULTS().begin(); it != Settings::DEFAULTS().end(); ++it) {
        const Json* v = json_get(s.data(), it.key());
        if (!v || v->is_boolean() != it.value().is_boolean() || v->is_string() != it.value().is_string() ||
            v->is_number() != it.value().is_number()) {
            fail("settings", "the setting " + it.key() + " lost its type");
        }
    }
    const Verdict verdict = s.loaded_from_file() ? Verdict::ACCEPTED : Verdict::REFUSED;
    if (!s.save_now()) fail("settings", "the settings cannot be saved");
    require_kept("settings", dir, input);
    // What was loaded and written reads back as the same settings.
    Settings again;
    again.load_now();
    if (canon(again.data()) != canon(s.data())) fail("settings", "the saved settings read back differently");
    return verdict;
}

Verdict save_file(std::string_view input) {
    const fs::path dir = fresh_user_folder(Progress::PATH, input);
    static const LaunchOptions cli;
    static const Settings settings;
    Progress p(cli, game_catalog(), settings);
    p.load_now();
    const Verdict verdict = has_corrupt_copy(dir) ? Verdict::REFUSED : Verdict::ACCEPTED;
    // An attempt's accounting on top of whatever was read, then a save.
    const std::string first = game_catalog().size() ? game_catalog().entries().front().id : "lab";
    p.on_attempt_end(first, 42.5, 7, 12.25, false, false, 2);
    p.flush_now();
    require_kept("save", dir, input);
    // A newer version's save is never written; one that a migration would nest past the reader's
    // depth limit fails the written file's check and stays unsaved, with the file on disk as it was.
    if (p.read_only() || p._dirty) return verdict;
    Progress again(cli, game_catalog(), settings);
    again.load_now();
    if (canon(again.data().to_json()) != canon(p.data().to_json()))
        fail("save", "the saved progress reads back differently");
    return verdict;
}

Verdict transfer_code(std::string_view input) {
    const DecodedCode code = TransferCode::read(input);
    if (!code.ok) {
        if (code.error.empty()) fail("transfer_code", "a refusal without a reason");
        return Verdict::REFUSED;
    }
    empty_user_folder();
    static const LaunchOptions cli;
    static const Settings settings;
    Progress p(cli, game_catalog(), settings);
    p.load_now();
    const CodeResult r = TransferCode::redeem(p, input);
    if (!r.ok) fail("transfer_code", "a code that reads does not redeem (" + r.error + ")");
    require_code_of("transfer_code", p);
    return Verdict::ACCEPTED;
}

Verdict cloud_digest(std::string_view input) {
    const Result<Json> doc = json_parse_checked(input);
    if (!doc.ok) return Verdict::REFUSED;
    const CloudSnapshot digest = TransferCode::from_cloud(doc.value);
    empty_user_folder();
    static const LaunchOptions cli;
    static const Settings settings;
    Progress p(cli, game_catalog(), settings);
    p.load_now();
    (void)TransferCode::merge(p, digest);
    require_code_of("cloud_digest", p);
    return digest.levels.empty() && digest.achievements.empty() && digest.items.empty() ? Verdict::REFUSED
                                                                                        : Verdict::ACCEPTED;
}

Verdict catalog_file(std::string_view input) {
    const LevelCatalog catalog = LevelCatalog::from_text(input);
    for (const CatalogEntry& e : catalog.entries()) {
        if (!is_plain_id(e.id) || !is_plain_id(e.world)) fail("catalog", "an entry with an id that is not plain");
        if (!LevelCatalog::is_tier(e.tier)) fail("catalog", "an entry without a known tier");
        (void)e.title("en");
        (void)e.title("ru");
        if (catalog.find(e.id) == nullptr) fail("catalog", "an entry that cannot be found by its id");
    }
    return catalog.size() ? Verdict::ACCEPTED : Verdict::REFUSED;
}

Verdict page_query(std::string_view input) {
    const WebHost::Query query = WebHost::parse_query(input);
    const LaunchOptions options = LaunchOptions::parse({}, query);
    for (const auto& [key, value] : query) {
        if (!options.has(key)) fail("page_query", "a query key that the options lost");
    }
    return query.empty() ? Verdict::REFUSED : Verdict::ACCEPTED;
}

}  // namespace quenlark::fuzz
