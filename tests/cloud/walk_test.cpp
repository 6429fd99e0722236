/*
 * Random walk over three devices of one account, calling the sync service directly instead of
 * through sockets. Requests wait in fake HTTP clients until carry() decides their fate, and
 * frame() then hands the answers to the device and moves its time on. After each step check()
 * compares every device with all it ever held. The walk ends with faithful delivery, after which
 * devices, server and files must agree. The random choices come from one seed, so a failing walk
 * can be repeated.
 */
#include "base/rng.h"
#include "core/garage.h"
#include "device.h"
#include "engine/net/fake_http_client.h"
#include "server/store.h"
#include "server/sync_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace quenlark::core::test {
namespace {

namespace fs = std::filesystem;

/// Three devices of one account over the server's core, their requests carried by a transport that
/// drops them, drops the answers after the commit, delays and spoils them; the server restarts now
/// and then. No save or file may ever lose a value, and a quiet round makes everything equal.
class Walk {
public:
    explicit Walk(uint64_t seed) : rng_(seed) {
        std::ifstream in(fs::path(QL_TEST_DATA_DIR) / "progress" / "catalog.json");
        catalog_ = LevelCatalog::from_text(std::string(std::istreambuf_iterator<char>(in), {}));
        restart_server();
        for (int i = 0; i < 3; ++i) {
            auto http = std::make_unique<engine::FakeHttpClient>();
            // The raw pointer is taken before the device becomes the owner; carry() needs it to
            // reach the queue.
            fakes_.push_back(http.get());
            devices_.push_back(std::make_unique<Device>(dir_ / ("d" + std::to_string(i)), catalog_, "https://sync.test",
                                                        i == 2, std::move(http), std::make_unique<engine::FakeSecretStore>()));
            // Starts empty, so the first check accepts whatever the device holds and records it.
            known_.emplace_back();
        }
    }
    ~Walk() { engine::UserDir::set_root(std::nullopt); }

    void restart_server() {
        // The service goes before the store it was built on, and the store is closed before the
        // same file is opened again. Requests wait in the fake clients, so they outlive the
        // restart and meet the new service.
        service_.reset();
        store_.reset();
        Result<std::unique_ptr<server::Store>> s = server::Store::open("sqlite:" + (dir_ / "sync.db").string(), 1);
        ASSERT_TRUE(s.ok) << s.error;
        store_ = std::move(s.value);
        // The limits are out of reach and the clock stands still, so no refusal for rate can
        // disturb the walk.
        limiter_ = std::make_unique<server::RateLimiter>(server::Limits{.failed_joins = 1 << 30, .new_accounts = 1 << 30},
                                                         [] { return int64_t{0}; });
        service_ = std::make_unique<server::SyncService>(*store_, *limiter_, "", [] { return int64_t{1'700'000'000}; });
    }

    /// Carries device d's oldest request; `quiet` delivers it faithfully.
    void carry(size_t d, bool quiet) {
        engine::FakeHttpClient& http = *fakes_[d];
        if (http.pending().empty()) return;
        const engine::HttpRequest& req = http.pending().front().request;
        // Out of 100: 0 to 59 delivered, 60 to 69 delayed, 70 to 79 lost before the server, 80 to
        // 89 answer lost, 90 to 94 answer cut in half, 95 to 99 replaced by a 503. A quiet carry
        // draws nothing and takes 0.
        const uint32_t fate = quiet ? 0 : rng_.below(100);
        if (fate >= 60 && fate < 70) return;  // delayed: stays for a later step
        server::ServiceRequest r;
        r.method = "POST";
        r.target = req.url.substr(req.url.find("/v1/"));
        r.body = req.body;
        r.peer = "192.0.2.1";
        if (fate >= 70 && fate < 80) {  // lost on the way: the server never sees it
            (void)http.answer(0, "", "closed");
            return;
        }
        // The service has handled the request before the remaining fates are told apart, so even
        // behind a 503 the data may be stored. The device has to cope with sending it again.
        const server::ServiceResponse answer = service_->handle(r);
        if (fate >= 80 && fate < 90) {
            (void)http.answer(0, "", "closed");  // committed, but the answer is lost
        } else if (fate >= 90 && fate < 95) {
            (void)http.answer(200, answer.body.substr(0, answer.body.size() / 2));  // spoiled
        } else if (fate >= 95) {
            (void)http.answer(503, "{}");
        } else {
            (void)http.answer(answer.status, answer.body);
        }
    }

    void frame(size_t d, double dt) {
        Device& dev = *devices_[d];
        dev.here();
        // Answers are handed over before time moves, so the tree already works with them in this
        // frame.
        dev.http().poll();
        dev.tree().advance(dt);
    }

    /// Every device holds at least what it ever held.
    void check(int step) {
        for (size_t d = 0; d < devices_.size(); ++d) {
            const sync::CloudSnapshot now = devices_[d]->snapshot();
            ASSERT_TRUE(sync::within(known_[d], now)) << "device " << d << " lost progress at step " << step;
            // The record grows by joining and never shrinks, so a value lost at one step is caught
            // even if the device held it many steps ago.
            known_[d] = sync::join(known_[d], now);
        }
    }

    // Gets all three into one account over the same faulty transport, hence the repeated tries.
    // Device 0 must have its code first, as the others join with it. The limit of 50 turns a walk
    // that makes no headway into a failed assertion instead of an endless loop.
    void join_all() {
        Device& first = *devices_[0];
        for (int i = 0; i < 50 && first.cloud().code().empty(); ++i) {
            first.cloud().sync();
            carry(0, false);
            frame(0, 0.1);
        }
        ASSERT_FALSE(first.cloud().code().empty());
        for (size_t d = 1; d < devices_.size(); ++d) {
            for (int i = 0; i < 50 && devices_[d]->cloud().id() != first.cloud().id(); ++i) {
                devices_[d]->here();
                devices_[d]->cloud().join(first.cloud().code(), nullptr, {});
                carry(d, false);
                frame(d, 0.1);
                frame(d, 0.0);
            }
            ASSERT_EQ(devices_[d]->cloud().id(), first.cloud().id());
        }
    }

    void run(int steps) {
        join_all();
        for (int step = 0; step < steps; ++step) {
            const size_t d = rng_.below(3);
            Device& dev = *devices_[d];
            dev.here();
            // Of ten draws, two play a level, one records an achievement or item, one syncs, one
            // emits paused and three carry a request. Restarts are rarer: a device in 1 of 100
            // steps, the server in 1 of 200, so about 20 and 10 in 2000 steps.
            switch (rng_.below(10)) {
                case 0:
                case 1: {
                    // Six levels among three devices make them meet on the same ones, where
                    // merging has something to decide.
                    const std::string_view id = sync::LEVELS[rng_.below(6)];
                    dev.play(std::string(id).c_str(), rng_.below(100), rng_.below(8) == 0);
                    break;
                }
                case 2: {
                    if (rng_.below(2) == 0) {
                        (void)dev.progress()._record_achievement(sync::ACHIEVEMENTS[rng_.below(16)]);
                    } else {
                        const std::string_view item = sync::ITEMS[rng_.below(14)];
                        (void)dev.progress()._add_item(Garage::kind_of(item), item, false);
                    }
                    // The entries above are made below the usual entry points, so the save is
                    // marked and written by hand. Without it a boot() could drop what only memory
                    // held, and check() would call that a loss.
                    dev.progress()._dirty = true;
                    dev.progress().flush_now();
                    break;
                }
                case 3: dev.cloud().sync(); break;
                case 4: dev.paused().emit(); break;
                case 5:
                    if (rng_.below(10) == 0) {
                        fakes_[d]->poll();  // what was answered arrives before the restart
                        dev.boot();
                    }
                    break;
                case 6:
                    if (rng_.below(20) == 0) restart_server();
                    break;
                default: carry(d, false); break;
            }
            // From 0 to 9.75 s in quarter seconds, so timers may run out between any two steps or
            // not at all.
            frame(d, 0.25 * rng_.below(40));
            check(step);
            // An ASSERT inside check() leaves only check(), so the loop has to ask whether it
            // failed.
            if (HasFatalFailure()) return;
        }
        // A quiet round: everything delivered, each device syncing until nothing is left to carry.
        for (int round = 0; round < 3; ++round) {
            // One round is not enough: device 0 syncs before devices 1 and 2 have sent what they
            // hold, and gets that only in the next round.
            for (size_t d = 0; d < devices_.size(); ++d) {
                Device& dev = *devices_[d];
                // Old requests are worked off first, so that the sync below starts from an idle
                // client and sends the present state.
                for (int i = 0; i < 20 && (dev.cloud().busy() || !fakes_[d]->pending().empty()); ++i) {
                    carry(d, true);
                    frame(d, 0.0);
                }
                dev.cloud().sync();
                for (int i = 0; i < 20 && (dev.cloud().busy() || !fakes_[d]->pending().empty()); ++i) {
                    carry(d, true);
                    frame(d, 0.0);
                }
            }
        }
        check(steps);
        const std::optional<server::Account> account = store_->find(devices_[0]->cloud().id());
        ASSERT_TRUE(account);
        // Keeps the comparisons below from passing on an account that is nearly empty.
        EXPECT_GE(account->data.levels.size(), 3u) << "the walk moved too little progress to show anything";
        for (size_t d = 0; d < devices_.size(); ++d) {
            // Equality now, where the steps asked only that nothing be lost: no device may lack
            // anything another one has.
            EXPECT_EQ(sync::canonical(devices_[d]->snapshot()), account->data) << "device " << d;
            EXPECT_EQ(devices_[d]->cloud().id(), account->id);
        }
        // And the files hold it: each device reads back what it holds.
        for (size_t d = 0; d < devices_.size(); ++d) {
            const sync::CloudSnapshot before = devices_[d]->snapshot();
            devices_[d]->boot();
            EXPECT_EQ(devices_[d]->snapshot(), before) << "device " << d;
        }
    }

private:
    // Declared first and so removed last, after the store and the devices that keep files in it
    // are gone.
    quenlark::test::TempDir dir_;
    Rng rng_;
    LevelCatalog catalog_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::RateLimiter> limiter_;
    std::unique_ptr<server::SyncService> service_;
    // Not owned: each points into the client held by the device of the same index and is valid as
    // long as that device is.
    std::vector<engine::FakeHttpClient*> fakes_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<sync::CloudSnapshot> known_;

    // Walk is not a test fixture, so the static query of testing::Test is brought in under its own
    // name.
    bool HasFatalFailure() const { return ::testing::Test::HasFatalFailure(); }
};

TEST(SyncWalk, NoSaveIsEverLostOrRolledBackAndAQuietRoundConverges) {
    const char* env = std::getenv("QUENLARK_WALK_SEED");
    // Without the variable the walk is the same in each run; a value that is not a number reads as
    // 0.
    const uint64_t seed = env ? std::strtoull(env, nullptr, 10) : 4409;
    std::printf("walk seed %llu (QUENLARK_WALK_SEED=%llu repeats it)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    Walk walk(seed);
    walk.run(2000);
}

}  // namespace
}  // namespace quenlark::core::test
