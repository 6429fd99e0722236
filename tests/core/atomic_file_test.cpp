/*
 * Exercises AtomicFile on real files in a temporary "user" folder, where a document P has two
 * siblings, P.tmp and P.bak. Tests lay the three files out with put(), call read_json() or
 * write_json(), then compare the parsed result, the raw bytes and the set of names left in the
 * folder. Failures come from a FileOps fault hook, which sees an operation and its path and
 * returns an errno value, or 0 to let it through. The clocks and the hook are set through static
 * functions and outlive a test body, so the fixture takes them back in TearDown.
 */
#include "core/atomic_file.h"

#include "base/log.h"
#include "core_env.h"
#include "engine/files/file_ops.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <set>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using engine::FileOp;
using engine::FileOps;

// Fixed so that the name of a corrupt copy is known beforehand: save.json gives
// save.json.corrupt-1700000000.
constexpr int64_t NOW = 1700000000;

class AtomicFileTest : public test::CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        fs::create_directories(dir());
        // The lambda reads unix_now_ at the time of the call, so a test moves the clock by
        // assigning the field. It holds this, which is why TearDown must unset it before the
        // fixture dies.
        AtomicFile::set_clocks(nullptr, [this] { return unix_now_; });
    }
    void TearDown() override {
        AtomicFile::set_clocks(nullptr, nullptr);
        FileOps::set_fault_hook({});
        CoreEnv::TearDown();
    }
    fs::path dir() const { return tmp_.path() / "user"; }
    fs::path p(const std::string& suffix = "") const { return dir() / ("save.json" + suffix); }
    // Returns bare names in a set, since directory iteration has no defined order. Comparing the
    // whole set also catches leftovers a test did not expect, such as a forgotten P.tmp.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir())) out.insert(e.path().filename().string());
        return out;
    }

    int64_t unix_now_ = NOW;
};

enum class Kind { GOOD, CORRUPT, MISSING };

// Runs the 27 combinations of good, corrupt and missing over P, P.tmp and P.bak, and builds the
// expected answer with them. With P corrupt, P.tmp good and P.bak corrupt, the result comes from
// P.tmp and P alone gains a corrupt copy, because the search ends before P.bak.
TEST_F(AtomicFileTest, ReadTakesTheFirstGoodCandidateAndKeepsCorruptCopies) {
    const Kind kinds[] = {Kind::GOOD, Kind::CORRUPT, Kind::MISSING};
    const char* suffixes[] = {"", ".tmp", ".bak"};
    for (Kind kp : kinds) {
        for (Kind kt : kinds) {
            for (Kind kb : kinds) {
                const Kind state[] = {kp, kt, kb};
                SCOPED_TRACE(testing::Message() << "P " << int(kp) << " tmp " << int(kt) << " bak " << int(kb));
                fs::remove_all(dir());
                fs::create_directories(dir());
                std::set<std::string> want_files;
                std::optional<Json> want;
                for (int i = 0; i < 3; ++i) {
                    const std::string name = std::string("save.json") + suffixes[i];
                    if (state[i] == Kind::MISSING) continue;
                    want_files.insert(name);
                    // A good document names its own file, so the result tells which candidate was
                    // taken. The corrupt one breaks off after the colon.
                    const std::string text = state[i] == Kind::GOOD ? R"({"from": ")" + name + R"("})" : "{\"from\": ";
                    put(dir() / name, text);
                    if (want) continue;  // candidates after the accepted one are not read
                    if (state[i] == Kind::GOOD) {
                        want = Json{{"from", name}};
                    } else {
                        want_files.insert(name + ".corrupt-" + std::to_string(NOW));
                    }
                }
                // With no good candidate, want is still empty and the read must return no value.
                EXPECT_EQ(AtomicFile::read_json(p()), want);
                EXPECT_EQ(files(), want_files);
                for (const std::string& f : want_files) {
                    const size_t at = f.find(".corrupt-");
                    // The part before ".corrupt-" names the source. Both must exist with equal
                    // bytes, so the bad file has to be copied, not renamed.
                    if (at != std::string::npos) {
                        EXPECT_EQ(slurp(dir() / f), slurp(dir() / f.substr(0, at)));
                    }
                }
            }
        }
    }
}

// The first four texts are not JSON objects at all; the last is an object that the predicate
// refuses because "schema" is absent. In each case the read goes on to the backup.
TEST_F(AtomicFileTest, DocumentsThatAreNotAcceptableObjectsAreSkipped) {
    const AtomicFile::Validate has_schema = [](const Json& d) { return d.contains("schema") && d.contains("levels"); };
    for (const char* text : {"", "[1, 2]", "null", "3", R"({"levels": {}})"}) {
        SCOPED_TRACE(text);
        fs::remove_all(dir());
        fs::create_directories(dir());
        put(p(), text);
        put(p(".bak"), R"({"schema": 2, "levels": {}})");
        EXPECT_EQ(AtomicFile::read_json(p(), has_schema), (Json{{"schema", 2}, {"levels", Json::object()}}));
        // Refusal by the predicate counts as corruption too, so a file that parses well still gets
        // its copy.
        EXPECT_TRUE(fs::exists(p(".corrupt-" + std::to_string(NOW))));
    }
    // Without a predicate any object is accepted.
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"levels", Json::object()}}));
}

// A document past the JSON limits is a corrupt candidate like any other: never a crash, the backup is
// read instead, and the refused file is kept byte for byte.
TEST_F(AtomicFileTest, DeepDocumentsAreRefusedAndKept) {
    // The brackets balance, so the text is well-formed JSON and its depth of 10000 arrays is the
    // one reason to refuse it.
    const std::string deep = R"({"levels": )" + std::string(10000, '[') + std::string(10000, ']') + "}";
    put(p(), deep);
    put(p(".bak"), R"({"levels": {}})");
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"levels", Json::object()}}));
    EXPECT_EQ(slurp(p(".corrupt-" + std::to_string(NOW))), deep);
    EXPECT_EQ(slurp(p()), deep);
}

// The bad P stays in place, so a second read fails on it again. Five seconds later the suffix
// differs, and the first copy is not overwritten.
TEST_F(AtomicFileTest, EachFailingStartKeepsItsOwnCorruptCopy) {
    put(p(), "garbage");
    EXPECT_FALSE(AtomicFile::read_json(p()).has_value());
    unix_now_ = NOW + 5;
    EXPECT_FALSE(AtomicFile::read_json(p()).has_value());
    EXPECT_EQ(files(), (std::set<std::string>{"save.json", "save.json.corrupt-" + std::to_string(NOW),
                                              "save.json.corrupt-" + std::to_string(NOW + 5)}));
    EXPECT_FALSE(AtomicFile::read_json(dir() / "missing.json").has_value());  // missing: no copies
}

TEST_F(AtomicFileTest, WriteUsesTabsAndSortedKeysAndKeepsThePreviousFile) {
    const Json first = Json::parse(R"({"z": 1, "a": {"y": [1.5, true], "b": "t"}})");
    // The input has "z" before "a" and "y" before "b", so the expected text shows the sorting at
    // both levels. With no earlier P, this first write must leave neither a backup nor a P.tmp.
    ASSERT_TRUE(AtomicFile::write_json(p(), first));
    EXPECT_EQ(slurp(p()),
              "{\n\t\"a\": {\n\t\t\"b\": \"t\",\n\t\t\"y\": [\n\t\t\t1.5,\n\t\t\ttrue\n\t\t]\n\t},\n\t\"z\": 1\n}");
    EXPECT_EQ(files(), std::set<std::string>{"save.json"});
    ASSERT_TRUE(AtomicFile::write_json(p(), Json{{"n", 2}}));
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"n", 2}}));
    // Compared as text, not as parsed JSON: the backup has to hold the very bytes of the earlier
    // save.
    EXPECT_EQ(slurp(p(".bak")), *AtomicFile::to_text(first));
    EXPECT_EQ(files(), (std::set<std::string>{"save.json", "save.json.bak"}));

    // NaN has no JSON form, so the write reports failure and the document already in P stays
    // readable.
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"x", std::numeric_limits<double>::quiet_NaN()}}));
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"n", 2}}));
}

// The predicate given to write_json() also judges the P about to be replaced. P is spoiled in
// three ways (cut off, not an object, "levels" absent), and after each save the backup must still
// be the one with "old".
TEST_F(AtomicFileTest, ACorruptFileNeverReplacesAGoodBackup) {
    const AtomicFile::Validate has_schema = [](const Json& d) { return d.contains("schema") && d.contains("levels"); };
    put(p(".bak"), R"({"schema": 2, "levels": {"old": 1}})");
    for (const char* bad : {"{trunc", "[]", R"({"schema": 2})"}) {
        SCOPED_TRACE(bad);
        // Overwrites the good P that the previous round saved, so that document never gets the
        // chance to become the backup.
        put(p(), bad);
        ASSERT_TRUE(AtomicFile::write_json(p(), Json{{"schema", 2}, {"levels", Json::object()}}, has_schema));
        EXPECT_EQ(AtomicFile::read_json(p(".bak")), (Json{{"schema", 2}, {"levels", {{"old", 1}}}}));
    }
}

TEST_F(AtomicFileTest, AFailedRenameLeavesTheFileAsItWas) {
    put(p(), R"({"v": "old"})");
    // The rename of the new text over P fails, once per write; other renames (the safety copies'
    // own) go through.
    bool armed = true;
    // Matching on the target path lets renames to other names succeed. Clearing armed makes the
    // fault strike once, so a later rename onto P within the same write is not blocked.
    FileOps::set_fault_hook([&](FileOp op, const fs::path& to) {
        if (op != FileOp::RENAME || to != p() || !armed) return 0;
        armed = false;
        return EIO;
    });
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "old"}}));
    // The backup was made before the failing rename, so "old" is now in both places.
    EXPECT_EQ(AtomicFile::read_json(p(".bak")), (Json{{"v", "old"}}));

    // With P gone and only the backup left, the backup is put back. (The failed write's P.tmp would
    // otherwise be the newest good copy, and be kept.)
    fs::remove(p());
    fs::remove(p(".tmp"));
    armed = true;
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "old"}}));
    // The hook refers to the local variable armed and must be gone before the test body ends.
    FileOps::set_fault_hook({});
}

TEST_F(AtomicFileTest, ADocumentReadFromTheTemporaryFileSurvivesAFailedWrite) {
    // The first save was cut off before its rename: only P.tmp holds the document, and reading found it.
    put(p(".tmp"), R"({"v": "recovered"})");
    ASSERT_EQ(AtomicFile::read_json(p()), (Json{{"v", "recovered"}}));
    // The next save fills the disk halfway through its text.
    FileOps::set_fault_hook(
        [this](FileOp op, const fs::path& f) { return op == FileOp::WRITE && f == p(".tmp") ? ENOSPC : 0; });
    // The write needs P.tmp for its new text, yet that file holds the sole copy of the document.
    // The old content therefore has to be secured under another name before the first byte is
    // written.
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    FileOps::set_fault_hook({});
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "recovered"}}));
    // A save that goes through keeps the recovered document as the backup.
    EXPECT_TRUE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "new"}}));
    EXPECT_EQ(AtomicFile::read_json(p(".bak")), (Json{{"v", "recovered"}}));
}

TEST_F(AtomicFileTest, ABackupThatFailsHalfwayKeepsTheOldBackup) {
    put(p(), R"({"v": "current"})");
    put(p(".bak"), R"({"v": "older"})");
    // The disk fills while the backup is being written.
    FileOps::set_fault_hook([](FileOp op, const fs::path& f) {
        // rfind(..., 0) == 0 tests for a prefix, so it matches save.json.bak and also longer names
        // such as save.json.bak.tmp, while P.tmp is still written normally.
        return op == FileOp::WRITE && f.filename().string().rfind("save.json.bak", 0) == 0 ? ENOSPC : 0;
    });
    // A failed backup does not fail the save: the new text reaches P and the result is true.
    EXPECT_TRUE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    FileOps::set_fault_hook({});
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "new"}}));
    EXPECT_EQ(AtomicFile::read_json(p(".bak")), (Json{{"v", "older"}}));  // not a truncated copy
}

TEST_F(AtomicFileTest, OpenAndVerifyFailuresAreLoggedAndLeaveTheFile) {
    {
        // Limited to this block so that the verify check below searches a capture of its own.
        LogCapture log;
        EXPECT_FALSE(AtomicFile::write_json(dir() / "no/such/settings.json", Json::object()));
        EXPECT_TRUE(
            log.contains("AtomicFile: cannot open " + (dir() / "no/such/settings.json.tmp").string() + " (not_found)"))
            << log.text();
    }
    put(p(), R"({"v": "old"})");
    // Breaks the step that reads P.tmp back after writing it. The file set checked afterwards has
    // neither P.tmp nor P.bak, so a failed verification cleans up and leaves no backup behind.
    FileOps::set_fault_hook(
        [this](FileOp op, const fs::path& f) { return op == FileOp::READ && f == p(".tmp") ? EIO : 0; });
    LogCapture log;
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"v", "new"}}));
    EXPECT_TRUE(log.contains("AtomicFile: verify failed for " + p(".tmp").string())) << log.text();
    FileOps::set_fault_hook({});
    EXPECT_EQ(files(), std::set<std::string>{"save.json"});
    EXPECT_EQ(AtomicFile::read_json(p()), (Json{{"v", "old"}}));

    FileOps::set_fault_hook([](FileOp op, const fs::path&) { return op == FileOp::FSYNC ? ENOSPC : 0; });
    EXPECT_FALSE(AtomicFile::write_json(p(), Json{{"v", "new"}}));  // a full disk: no message, P kept
    FileOps::set_fault_hook({});
    EXPECT_EQ(files(), std::set<std::string>{"save.json"});
}

// A save is reported when it takes more than 8 ms: 8000 us stays silent, 8100 us prints 8.1 ms. A
// failed save is timed as well, and 12345 us is shown with one decimal as 12.3 ms.
TEST_F(AtomicFileTest, SlowSavesPrintAPerfLine) {
    struct Case {
        int64_t took_us;
        bool fails;
        const char* want;  // nullptr: no PERF line
    };
    const Case cases[] = {
        {9000, false, "PERF save save.json 9.0 ms"},
        {8000, false, nullptr},
        {8100, false, "PERF save save.json 8.1 ms"},
        {12345, true, "PERF save save.json 12.3 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.took_us);
        int64_t calls = 0;
        // The first call gives the start and later calls the end, so the measured time is took_us
        // however often the clock is asked after that.
        AtomicFile::set_clocks([&] { return calls++ == 0 ? 1000 : 1000 + c.took_us; }, nullptr);
        FileOps::set_fault_hook([&](FileOp op, const fs::path&) { return c.fails && op == FileOp::RENAME ? EIO : 0; });
        LogCapture log;
        EXPECT_EQ(AtomicFile::write_json(p(), Json{{"k", 1}}), !c.fails);
        if (c.want) {
            EXPECT_TRUE(log.contains(c.want)) << log.text();
        } else {
            EXPECT_FALSE(log.contains("PERF")) << log.text();
        }
        FileOps::set_fault_hook({});
    }
}

}  // namespace
}  // namespace quenlark::core
