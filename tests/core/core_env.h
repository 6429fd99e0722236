/*
 * Gives core tests a controlled platform: a scripted page and a fixture that resets the
 * process-wide state around each test. FakePage answers from its public fields and logs calls, so
 * a test fills the fields first and reads the logs afterwards. CoreEnv starts every test as a
 * desktop run with no bridge; use_page() turns it into a web run and set_args() adds arguments.
 * Both edit the current PlatformFacts, so they can be combined in either order.
 */
#pragma once

#include "core/page_bridge.h"
#include "core/platform_facts.h"
#include "core/web_host.h"
#include "engine/files/user_dir.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quenlark::core::test {

/// A page that records what the game asks of it.
class FakePage : public PageBridge {
public:
    std::string search;
    bool has_page = true;
    // The page functions that has_member() reports; remove a name to play a page that lacks it.
    std::vector<std::string> members = {"pixelRatio", "nativeRatio", "setCanvasPolicy", "setFrameDivider",
                                        "onVisibility", "setBusy", "requestFullscreen"};
    std::string device = "{}";
    // Return values by member name; a member without an entry answers with a default Json.
    std::map<std::string, Json> results;
    std::vector<std::pair<std::string, Json>> calls;
    std::function<void(const Json&)> visibility;
    int search_reads = 0;
    int device_reads = 0;

    std::string location_search() override {
        ++search_reads;
        return search;
    }
    bool has_object(std::string_view object) override { return has_page && object == WebHost::PAGE_OBJECT; }
    // The object name is ignored here, so has_page = false does not hide the members.
    bool has_member(std::string_view, std::string_view member) override {
        return std::find(members.begin(), members.end(), member) != members.end();
    }
    std::string member_json(std::string_view, std::string_view member) override {
        if (member != "device") return "{}";
        ++device_reads;
        return device;
    }
    Json call(std::string_view, std::string_view member, const Json& args) override {
        calls.emplace_back(std::string(member), args);
        const auto it = results.find(std::string(member));
        return it == results.end() ? Json() : it->second;
    }
    void call_with_callback(std::string_view, std::string_view member,
                            std::function<void(const Json&)> callback) override {
        // Logged with an empty argument array. The callback is kept for the test to fire, and a
        // later call replaces it whatever the member.
        calls.emplace_back(std::string(member), Json::array());
        visibility = std::move(callback);
    }
};

/// A desktop run with a display, no arguments, the user data folder and the former edition's folder
/// in a temporary folder. Restores the process-wide state at the end.
class CoreEnv : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDir::set_root(tmp_.path() / "user");
        engine::UserDir::set_former_root(tmp_.path() / "former");
        // Built from fresh facts, so nothing an earlier test set carries over.
        PlatformFacts f;
        f.features = {"linux", "pc"};
        f.headless_display = false;
        PlatformFacts::set(f);
        WebHost::set_bridge(nullptr);
    }
    void TearDown() override {
        engine::UserDir::set_root(std::nullopt);
        engine::UserDir::set_former_root(std::nullopt);
        PlatformFacts::set(PlatformFacts{});
        WebHost::set_bridge(nullptr);
    }

    /// Runs as a web build on the given page (owned by WebHost from now on).
    FakePage* use_page(std::vector<std::string> extra_features = {}) {
        PlatformFacts f = PlatformFacts::get();
        // Replaces the desktop features but keeps the other facts, such as user_args. Passing
        // {"x"} gives {"web", "x"}.
        f.features = {"web"};
        for (std::string& t : extra_features) f.features.push_back(std::move(t));
        PlatformFacts::set(f);
        auto page = std::make_unique<FakePage>();
        // Taken before the move, which empties the unique_ptr. Use it only until the bridge is
        // replaced, at the latest in TearDown().
        FakePage* raw = page.get();
        WebHost::set_bridge(std::move(page));
        return raw;
    }

    void set_args(std::vector<std::string> args) {
        PlatformFacts f = PlatformFacts::get();
        f.user_args = std::move(args);
        PlatformFacts::set(f);
    }

    std::filesystem::path user(const std::string& name) const { return tmp_.path() / "user" / name; }
    std::filesystem::path former(const std::string& name) const { return tmp_.path() / "former" / name; }

    static void put(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text can be read back at
        // once.
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    quenlark::test::TempDir tmp_;
};

}  // namespace quenlark::core::test
