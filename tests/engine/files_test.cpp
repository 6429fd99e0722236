/*
 * Exercises file access on real folders: lookups in the resource tree, the rules for paths in the
 * user folder, and whole-file or stepwise writes with the error names they report. The resource
 * root, the user root and the fault hook are settings shared by the whole process, so a test that
 * changes one resets it at its end; otherwise later tests would run against a deleted folder or
 * with failing steps. Files are mostly made and read back below a TempDir.
 */
#include "engine/files/file_ops.h"
#include "engine/files/file_writer.h"
#include "engine/files/res_tree.h"
#include "engine/files/user_dir.h"

#include "base/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace quenlark::engine {
namespace {
namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// Makes the parent folders first, because ofstream creates files but not folders. The stream is a
// temporary that closes at the end of its statement, so the file is complete on return. It avoids
// FileOps, so the fixture does not depend on code under test.
void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ResTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the root is replaced, so that TearDown can put it back.
        old_root_ = res_root();
        put(tmp_ / "res/levels/catalog.json", "{}");
        put(tmp_ / "res/levels/build/l01.json", "[1]");
        put(tmp_ / "res/levels/.hidden", "x");
        put(tmp_ / "res/levels/a.txt", "a");
        put(tmp_ / "secret.txt", "outside");
        // The link's own path lies inside the tree and only its target is outside, so checking the
        // text of the path is not enough to refuse it.
        fs::create_symlink(tmp_ / "secret.txt", tmp_ / "res/levels/link.txt");
        set_res_root(tmp_ / "res");
    }
    void TearDown() override { set_res_root(old_root_); }

    TempDir tmp_;
    fs::path old_root_;
};

TEST_F(ResTreeTest, ReadsExistsAndListsInsideTheTree) {
    EXPECT_TRUE(ResTree::exists("levels/catalog.json"));
    EXPECT_TRUE(ResTree::exists("res://levels/catalog.json"));
    EXPECT_TRUE(ResTree::is_dir("res://levels/build/"));
    EXPECT_EQ(ResTree::read("res://levels/build/l01.json"), "[1]");
    EXPECT_FALSE(ResTree::read("levels/build").has_value());  // a folder is not a file
    EXPECT_FALSE(ResTree::exists("levels/none.json"));

    // Entries hold the bare name and whether it is a folder. The order is by name alone: the
    // folder "build" sits between two files.
    const std::vector<ResTree::Entry> want = {{"a.txt", false}, {"build", true}, {"catalog.json", false}};
    EXPECT_EQ(ResTree::list("levels"), want);  // sorted; hidden files and the outward link left out
    // An empty path lists the root itself. secret.txt lies beside res and so does not appear.
    EXPECT_EQ(ResTree::list(""), (std::vector<ResTree::Entry>{{"levels", true}}));
    EXPECT_TRUE(ResTree::list("missing").empty());
}

TEST_F(ResTreeTest, PathsThatLeaveTheTreeReadAsMissing) {
    // The ways out are a direct climb, a climb after going down ("levels/../../" goes one down and
    // two up), a climb behind the scheme, a link and an absolute path. Each gives the same answer
    // as a file that does not exist.
    for (const char* bad : {"../secret.txt", "levels/../../secret.txt", "res://../secret.txt",
                            "levels/link.txt", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ResTree::exists(bad));
        EXPECT_FALSE(ResTree::read(bad).has_value());
        EXPECT_TRUE(ResTree::list(bad).empty());
    }
}

TEST(UserDir, RootFollowsOverrideThenEnvironmentThenXdgThenHome) {
    // Both variables are cleared first, so the settings of the machine running the test cannot
    // decide the result.
    ScopedEnv user("QUENLARK_USER_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(UserDir::root(), fs::path("/home/p/.local/share/quenlark"));
    // The former root follows the same base folder and differs only in its capital letter.
    EXPECT_EQ(UserDir::former_root(), fs::path("/home/p/.local/share/Quenlark"));
    {
        ScopedEnv x("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(UserDir::root(), fs::path("/xdg/quenlark"));
        EXPECT_EQ(UserDir::former_root(), fs::path("/xdg/Quenlark"));
        ScopedEnv u("QUENLARK_USER_DIR", "/tool/run");
        EXPECT_EQ(UserDir::root(), fs::path("/tool/run"));
        UserDir::set_root(fs::path("/test/dir"));
        EXPECT_EQ(UserDir::root(), fs::path("/test/dir"));
        // Dropping the override brings the environment variable back into force.
        UserDir::set_root(std::nullopt);
        EXPECT_EQ(UserDir::root(), fs::path("/tool/run"));
    }
    // The inner scope has ended and its two variables are unset again, so now no source is left.
    // The root is then empty, and path() gives no value instead of a path relative to the working
    // folder.
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_TRUE(UserDir::root().empty());
    EXPECT_FALSE(UserDir::path("settings.json").has_value());
}

TEST(UserDir, NamesStayInsideTheFolder) {
    TempDir tmp;
    UserDir::set_root(tmp.path() / "data");
    EXPECT_TRUE(UserDir::ensure_root());
    EXPECT_TRUE(fs::is_directory(tmp.path() / "data"));
    // The scheme is optional and is stripped, while the subfolder stays. Neither bench nor the
    // file exists, so a path can be asked for before anything is written.
    EXPECT_EQ(UserDir::path("user://bench/x.json"), tmp.path() / "data/bench/x.json");
    EXPECT_EQ(UserDir::path("settings.json"), tmp.path() / "data/settings.json");
    for (const char* bad : {"../x", "user://../x", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UserDir::path(bad).has_value());
    }
    UserDir::set_root(std::nullopt);
}

TEST(FileOps, WriteCopyRenameRemoveAndMakeDir) {
    TempDir tmp;
    const fs::path dir = tmp / "a/b";
    ASSERT_TRUE(FileOps::make_dir(dir).ok);
    EXPECT_TRUE(FileOps::make_dir(dir).ok);  // already there
    ASSERT_TRUE(FileOps::write(dir / "f", "one", true).ok);
    EXPECT_EQ(FileOps::read(dir / "f"), "one");
    ASSERT_TRUE(FileOps::copy(dir / "f", dir / "g").ok);
    EXPECT_EQ(FileOps::read(dir / "g"), "one");
    ASSERT_TRUE(FileOps::write(dir / "g", "two").ok);  // replaces, never appends
    // The destination exists already and is replaced by the rename.
    ASSERT_TRUE(FileOps::rename(dir / "g", dir / "f").ok);
    EXPECT_EQ(FileOps::read(dir / "f"), "two");
    // The limit is inclusive: "two" has 3 bytes, so 3 passes. With 2 the read gives no value, not
    // the shortened text "tw".
    EXPECT_EQ(FileOps::read(dir / "f", 3), "two");
    EXPECT_FALSE(FileOps::read(dir / "f", 2).has_value());  // past the limit
    EXPECT_FALSE(FileOps::exists(dir / "g"));
    EXPECT_TRUE(FileOps::fsync_dir(dir).ok);
    ASSERT_TRUE(FileOps::remove(dir / "f").ok);
    EXPECT_TRUE(FileOps::remove(dir / "f").ok);  // missing is fine

    EXPECT_EQ(FileOps::copy(dir / "none", dir / "h").error, "not_found");
    EXPECT_EQ(FileOps::write(tmp / "missing/f", "x").error, "not_found");
    EXPECT_EQ(FileOps::rename(dir / "none", dir / "f").error, "not_found");
    EXPECT_FALSE(FileOps::read(dir).has_value());  // a folder
    put(tmp / "file", "x");
    // The parent exists but is a plain file, which has its own error name apart from a missing
    // parent.
    EXPECT_EQ(FileOps::make_dir(tmp / "file/sub").error, "not_folder");
}

TEST(FileOps, FaultHookFailsTheChosenStep) {
    TempDir tmp;
    ASSERT_TRUE(FileOps::write(tmp / "p", "old").ok);
    ASSERT_TRUE(FileOps::write(tmp / "p.tmp", "new").ok);
    // The hook is asked with the step and its path. An errno value makes that step fail with it,
    // and 0 lets the step go ahead.
    FileOps::set_fault_hook([](FileOp op, const fs::path& p) {
        if (op == FileOp::RENAME) return EIO;
        if (op == FileOp::WRITE && p.filename() == "full") return ENOSPC;
        return 0;
    });
    EXPECT_EQ(FileOps::rename(tmp / "p.tmp", tmp / "p").error, "io_error");
    // A failed rename leaves both files as they were, so the same rename can succeed at the end
    // once the hook is gone.
    EXPECT_EQ(FileOps::read(tmp / "p"), "old");
    EXPECT_EQ(FileOps::read(tmp / "p.tmp"), "new");

    Result<FileWriter> w = FileWriter::open(tmp / "full");
    ASSERT_TRUE(w.ok);
    // The result is not looked at here: the writer keeps the error and reports it from fsync() and
    // again from close().
    w.value.write("data");
    EXPECT_EQ(w.value.fsync().error, "disk_full");
    EXPECT_EQ(w.value.close().error, "disk_full");  // the first error stays
    FileOps::set_fault_hook({});
    EXPECT_TRUE(FileOps::rename(tmp / "p.tmp", tmp / "p").ok);
}

TEST(FileOps, AFailedCopyLeavesTheOldDestination) {
    TempDir tmp;
    ASSERT_TRUE(FileOps::write(tmp / "src", "new text").ok);
    // A copy has to survive a failure while writing, syncing or moving into place, so each step
    // fails in turn.
    for (const FileOp failing : {FileOp::WRITE, FileOp::FSYNC, FileOp::RENAME}) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Written before the hook is set, as the hook goes by step alone and would hit this file
        // too.
        ASSERT_TRUE(FileOps::write(tmp / "bak", "good old backup").ok);
        FileOps::set_fault_hook([failing](FileOp op, const fs::path&) { return op == failing ? ENOSPC : 0; });
        EXPECT_FALSE(FileOps::copy(tmp / "src", tmp / "bak").ok);
        FileOps::set_fault_hook({});
        EXPECT_EQ(FileOps::read(tmp / "bak"), "good old backup");
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            EXPECT_NE(e.path().extension(), ".part") << "a side file was left behind";
        }
    }
}

TEST(FileWriter, WritesInStepsAndReportsOpenErrors) {
    TempDir tmp;
    Result<FileWriter> w = FileWriter::open(tmp / "f");
    ASSERT_TRUE(w.ok);
    // The open file moves out of the result and is from here on used through this writer.
    FileWriter writer = std::move(w.value);
    writer.write("ab");
    ASSERT_TRUE(writer.flush().ok);
    EXPECT_EQ(FileOps::read(tmp / "f"), "ab");  // flushed bytes are visible before close
    writer.write("cd");
    ASSERT_TRUE(writer.fsync().ok);
    ASSERT_TRUE(writer.close().ok);
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(FileOps::read(tmp / "f"), "abcd");

    EXPECT_EQ(FileWriter::open(tmp / "no/such/f").error, "not_found");
    EXPECT_EQ(FileWriter::open(tmp.path()).error, "is_folder");
}

}  // namespace
}  // namespace quenlark::engine

namespace quenlark::engine {
namespace {

TEST(FileOpsNewAndAppend, ANewFileNeverReplacesOneAndAppendsGrowTheFile) {
    test::TempDir tmp;
    const std::filesystem::path p = tmp.path() / "report.json";
    ASSERT_TRUE(FileOps::write_new(p, "first").ok);
    const Status again = FileOps::write_new(p, "second");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "exists");
    EXPECT_EQ(FileOps::read(p), "first");

    const std::filesystem::path log = tmp.path() / "log.jsonl";
    // The log does not exist yet, so the first append creates it. A missing folder is not created,
    // as the last check shows.
    ASSERT_TRUE(FileOps::append(log, "a\n").ok);
    ASSERT_TRUE(FileOps::append(log, "b\n").ok);
    EXPECT_EQ(FileOps::read(log), "a\nb\n");
    EXPECT_EQ(FileOps::append(tmp.path() / "none" / "x", "c").error, "not_found");
}

}  // namespace
}  // namespace quenlark::engine
