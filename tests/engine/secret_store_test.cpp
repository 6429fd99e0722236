/*
 * Checks the rule for secret names, the store that keeps each secret in a file, and the choice of
 * that store when no secret service answers. The store tests each work in a temporary directory of
 * their own. Failed writes are forced through a static hook in FileOps, which has to be put back
 * after each try.
 */
#include "engine/secrets/secret_store.h"

#include "engine/files/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quenlark::engine {
namespace {

namespace fs = std::filesystem;

TEST(SecretStore, NamesAreShortPlainWords) {
    struct Case {
        std::string name;
        bool ok;
    };
    // 64 characters is the longest name allowed. The file store uses the name as a file name, so
    // separators and dots are refused. The explicit length 3 keeps the zero byte in the last name;
    // without it the string would be a plain "a".
    const Case cases[] = {
        {"acc_1-Z", true}, {std::string(64, 'a'), true}, {"", false},        {std::string(65, 'a'), false},
        {"../x", false},   {"a/b", false},               {"a.b", false},     {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(SecretStore::valid_name(c.name), c.ok) << c.name;
}

TEST(FileSecretStore, KeepsEachSecretOwnerOnlyAndReplacesItWhole) {
    quenlark::test::TempDir dir;
    FileSecretStore store(dir / "secrets");
    EXPECT_EQ(store.get("acc"), std::nullopt);
    ASSERT_TRUE(store.put("acc", "first-secret"));
    ASSERT_TRUE(store.put("acc", "second"));
    EXPECT_EQ(store.get("acc"), "second");
    // The mask leaves the nine permission bits: 0700 for the directory and, below, 0600 for the
    // file.
    EXPECT_EQ(fs::status(dir / "secrets").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "secrets" / "acc").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(store.put("../escape", "x"));
    // Where the refused name would have led from the secrets directory.
    EXPECT_FALSE(fs::exists(dir / "escape"));
    EXPECT_TRUE(store.remove("acc"));
    // Removing a secret that is already gone still succeeds.
    EXPECT_TRUE(store.remove("acc"));
    EXPECT_EQ(store.get("acc"), std::nullopt);
}

TEST(FileSecretStore, AFailedWriteKeepsTheOldSecret) {
    quenlark::test::TempDir dir;
    FileSecretStore store(dir / "secrets");
    ASSERT_TRUE(store.put("acc", "old"));
    // Breaks each step of a write in turn; the hook returns 0 for the other steps.
    for (FileOp op : {FileOp::OPEN, FileOp::WRITE, FileOp::FSYNC, FileOp::RENAME}) {
        const FileFaultHook old = FileOps::set_fault_hook([op](FileOp o, const fs::path&) { return o == op ? ENOSPC : 0; });
        EXPECT_FALSE(store.put("acc", "new"));
        // Put back before the read, so that the fault cannot touch get.
        FileOps::set_fault_hook(old);
        EXPECT_EQ(store.get("acc"), "old");
        // The old secret is the one entry: no half-written file stays behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "secrets"), fs::directory_iterator()), 1);
    }
}

TEST(SecretStoreFactory, FallsBackToFilesWithoutASecretService) {
    // No session bus here: libsecret cannot answer, so the files serve.
    quenlark::test::TempDir dir;
    // Names a socket that does not exist, and must be set before the store is chosen.
    quenlark::test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::string("unix:path=") + (dir / "no-bus").string());
    std::unique_ptr<SecretStore> store = make_secret_store(dir.path());
    EXPECT_STREQ(store->kind(), "file");
    ASSERT_TRUE(store->put("acc", "secret"));
    EXPECT_TRUE(fs::exists(dir / "secrets" / "acc"));
}

}  // namespace
}  // namespace quenlark::engine
