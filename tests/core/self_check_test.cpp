/*
 * Runs SelfCheck over small resource trees built in a temporary folder and compares its whole text
 * report, so a changed count, order or wording fails a test. The fixture points the global
 * resource root at a complete tree; each case then damages one thing, and check() loads the
 * catalogue afresh and runs the check. Further tests cover the optional manifest of extra paths
 * and the order in which JSON files are listed.
 */
#include "core/self_check.h"

#include "base/json.h"
#include "base/paths.h"
#include "core/level_catalog.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;

// Creates the parent folders first because ofstream does not. Binary mode keeps the "\r\n" of the
// manifest test as written, and the temporary stream closes at the end of the statement, so the
// text is on disk before anything reads it.
void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

/// A level file that loads, naming the resources in `meta`.
std::string level_text(const std::string& id, const Json& meta) {
    // Starts from a level fixture that already loads and replaces just the id and meta, so a
    // failing report comes from the references and not from the level's own content.
    std::ifstream in(std::string(QL_TEST_DATA_DIR) + "/sim/cube_run.json", std::ios::binary);
    std::optional<Json> doc = json_parse(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(doc.has_value());
    (*doc)["id"] = id;
    (*doc)["meta"] = meta;
    return json_write(*doc).value;
}

const Json SONG_META = Json::parse(R"({"music": {"stream": "res://audio/music/shared.ogg"}})");

/// Two playable levels sharing one song, one coming level without a file, and one art atlas that
/// names its picture.
class SelfCheckTree : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = res_root();
        set_res_root(root());
        put(root() / "levels/catalog.json",
            R"({"levels": [{"id": "a"}, {"id": "b"}, {"id": "c", "coming": true}]})");
        put(root() / "levels/build/a.json", level_text("a", SONG_META));
        put(root() / "levels/build/b.json", level_text("b", SONG_META));
        put(root() / "audio/music/shared.ogg", "song");
        put(root() / "art/game/worlds/w1/deco_atlas.json", R"({"image": "res://art/game/worlds/w1/deco.png"})");
        put(root() / "art/game/worlds/w1/deco.png", "png");
    }
    void TearDown() override { set_res_root(before_); }

    fs::path root() const { return tmp_.path() / "res"; }
    // With the default empty manifest nothing is added to the check: the complete tree reports ok
    // instead of a missing manifest.
    std::string check(std::string_view manifest = "") {
        return SelfCheck::report(SelfCheck::run(LevelCatalog::load(), manifest));
    }

    quenlark::test::TempDir tmp_;
    fs::path before_;
};

TEST_F(SelfCheckTree, ReportsExactlyWhatIsMissingOrBroken) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* report;
    };
    // How the counts come about: the complete tree gives 1 catalogue + 2 levels + 1 song + 1 atlas
    // + 1 picture = 6 files, with the "coming" level counted nowhere. Missing and broken files are
    // left out of the total, so losing one level file gives 5; the song still counts because the
    // other level names it. Without a usable catalogue no level is read, the song goes too, and
    // the atlas and its picture make 2.
    const Case cases[] = {
        // Catalogue, two level files, the song once, the atlas and its picture.
        {"complete", [](const fs::path&) {}, "SELFCHECK ok 2 levels, 6 files"},
        {"no catalogue: no level is playable, the art is still checked",
         [](const fs::path& r) { fs::remove(r / "levels/catalog.json"); },
         "SELFCHECK FAIL 0 levels, 2 files, 1 missing, 0 broken\nSELFCHECK missing res://levels/catalog.json"},
        {"empty level list", [](const fs::path& r) { put(r / "levels/catalog.json", R"({"levels": []})"); },
         "SELFCHECK FAIL 0 levels, 2 files, 0 missing, 1 broken\nSELFCHECK broken res://levels/catalog.json (no levels)"},
        {"a level file that is not an object is not counted and its references are skipped",
         [](const fs::path& r) { put(r / "levels/build/b.json", R"(["res://audio/music/gone.ogg"])"); },
         "SELFCHECK FAIL 1 levels, 5 files, 0 missing, 1 broken\n"
         "SELFCHECK broken res://levels/build/b.json (does not load)"},
        {"a missing level file", [](const fs::path& r) { fs::remove(r / "levels/build/a.json"); },
         "SELFCHECK FAIL 1 levels, 5 files, 1 missing, 0 broken\nSELFCHECK missing res://levels/build/a.json"},
        {"a reference that leaves the tree is missing, though the file is there",
         [](const fs::path& r) {
             // Lies beside the resource root, so the reference would find a real file if ".." were
             // followed. The total stays 6 because level b still names the shared song.
             put(r.parent_path() / "outside.ogg", "song");
             put(r / "levels/build/a.json", level_text("a", Json::parse(R"({"music": {"stream": "res://../outside.ogg"}})")));
         },
         "SELFCHECK FAIL 2 levels, 6 files, 1 missing, 0 broken\nSELFCHECK missing res://../outside.ogg"},
        {"references at any depth are looked up, keys are not",
         [](const fs::path& r) {
             Json meta = SONG_META;
             // The same absent path stands here twice but is reported once, hence 1 missing.
             meta["deep"] = Json::parse(R"([{"x": ["res://audio/music/deep.ogg", "res://audio/music/deep.ogg"]}])");
             // No such file exists either, so looking up keys would raise the count to 2 missing.
             meta["res://audio/music/key.ogg"] = 1;
             put(r / "levels/build/b.json", level_text("b", meta));
         },
         "SELFCHECK FAIL 2 levels, 6 files, 1 missing, 0 broken\nSELFCHECK missing res://audio/music/deep.ogg"},
        {"art data that is not JSON, whatever the case of its name",
         [](const fs::path& r) { put(r / "art/game/worlds/w2/blocks.atlas.JSON", "{"); },
         "SELFCHECK FAIL 2 levels, 6 files, 0 missing, 1 broken\n"
         "SELFCHECK broken res://art/game/worlds/w2/blocks.atlas.JSON (not JSON)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp overwrites just the files it writes itself; the removal is what drops anything
        // else an earlier case put into the tree.
        fs::remove_all(root());
        SetUp();
        c.change(root());
        EXPECT_EQ(check(), c.report);
    }
}

TEST_F(SelfCheckTree, ManifestLinesWithThePrefixAreCheckedAndTheRestIgnored) {
    const fs::path manifest = tmp_.path() / "manifest.txt";
    // Spaces, tabs and "\r" around a line are trimmed, and blank lines are skipped. The shared
    // song was already counted through the levels, so the total stays 6; art/none.png has no
    // prefix and is not reported although it does not exist.
    put(manifest, "\n  res://audio/music/shared.ogg \t\nart/none.png\n\nres://fonts/none.ttf\r\n");
    EXPECT_EQ(check(manifest.string()),
              "SELFCHECK FAIL 2 levels, 6 files, 1 missing, 0 broken\nSELFCHECK missing res://fonts/none.ttf");
    // A manifest that cannot be found counts as broken, not missing, and is named by the path as
    // given. The tree itself is still checked, hence the 6 files.
    const std::string absent = (tmp_.path() / "absent.txt").string();
    EXPECT_EQ(check(absent), "SELFCHECK FAIL 2 levels, 6 files, 0 missing, 1 broken\nSELFCHECK broken " + absent +
                                 " (no manifest)");
}

TEST(SelfCheckLists, JsonFilesListTheFolderFirstThenEachSubfolder) {
    quenlark::test::TempDir tmp;
    const fs::path before = res_root();
    set_res_root(tmp.path());
    // The .txt file must be dropped and the mixed-case "A.Json" kept. art/b.json comes before
    // art/a/z.json because a folder's own files precede those of its subfolders.
    for (const char* f : {"art/b.json", "art/a/z.json", "art/a/y.txt", "art/A.Json", "art/c/x.json"}) put(tmp / f, "{}");
    EXPECT_EQ(SelfCheck::json_files("art"),
              (std::vector<std::string>{"res://art/A.Json", "res://art/b.json", "res://art/a/z.json",
                                        "res://art/c/x.json"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(SelfCheck::json_files("nowhere").empty());
    set_res_root(before);
}

}  // namespace
}  // namespace quenlark::core
