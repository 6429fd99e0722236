#include "core/settings.h"

#include "base/rng.h"
#include "core/atomic_file.h"
#include "core_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;

class SettingsFaultTest : public test::CoreEnv {};

/// The child saves a counter in the settings over and over until it is killed. It tells the parent
/// through the pipe when it has loaded, so the kill lands among the writes whatever the start costs.
[[noreturn]] void write_forever(int ready_fd) {
    Settings s;
    s.load_now();
    int64_t n = s.get_int("bind_jump");
    const char byte = 1;
    if (::write(ready_fd, &byte, 1) != 1) ::_exit(2);
    for (;;) s.set_value("bind_jump", ++n);
}

TEST_F(SettingsFaultTest, KillingAWriterAtAnyPointLosesNeitherDocument) {
    const fs::path file = user("settings.json");
    {
        Settings first;  // the old document the first child starts from
        ASSERT_TRUE(first.save_now());
    }
    Rng rng(17);
    int64_t last = 0;
    int kills = 0;
    int interrupted = 0;  // rounds whose kill left a temporary file behind
    for (int round = 0; round < 250; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) write_forever(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        if (started) ::usleep(static_cast<useconds_t>(rng.range_int(0, 6000)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        ++kills;

        const std::optional<Json> doc = AtomicFile::read_json(file);
        ASSERT_TRUE(doc.has_value()) << "round " << round << ": neither the old nor the new settings survived";
        ASSERT_EQ(doc->size(), 49u) << "round " << round << ": a partial document";
        const int64_t n = json_i64(*doc, "bind_jump", -1);
        ASSERT_GE(n, last) << "round " << round << ": the settings went back in time";
        last = n;
        if (fs::exists(user("settings.json.tmp"))) ++interrupted;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(interrupted, 0) << "no kill landed inside a write";
    EXPECT_GT(last, 0) << "no save ever completed";
    for (const auto& e : fs::directory_iterator(tmp_.path() / "user")) {
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace quenlark::core
