/*
 * Exercises Settings from loading to effect: how a file is merged, clamped and migrated, how
 * command-line and page-query overrides replace values, when a save may write, and what reaches
 * the application. FakeWindow sits in a FakePlatform owned by an App and logs display requests,
 * which it can also refuse, so tests see the calls as well as the resulting state. Platform facts,
 * arguments and the page are shared state that decides defaults, migration and whether saving is
 * permitted; a test therefore sets them before it loads or applies anything. A fault hook in
 * FileOps makes renames fail on demand.
 */
#include "core/settings.h"

#include "base/log.h"
#include "core/atomic_file.h"
#include "core_env.h"
#include "engine/app.h"
#include "engine/files/file_ops.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using engine::WindowMode;
using Log = std::vector<std::string>;

/// An engine window that records what is asked of it.
class FakeWindow final : public engine::Window {
public:
    Log log;
    WindowMode current_mode = WindowMode::WINDOWED;
    bool current_vsync = true;
    // Deliberately not a whole number: rounding gives 144 where truncation would give 143.
    double hz = 143.8;
    bool refuse = false;  ///< the platform turns every change down
    // Mutable because refresh_rate() is const and still has to count. The count lets a test prove
    // that a headless run does not ask the display at all.
    mutable int refresh_reads = 0;

    bool has_gl_context() const override { return false; }
    engine::Vec2i size() const override { return {1280, 720}; }
    engine::Vec2i drawable_size() const override { return size(); }
    void set_size(engine::Vec2i) override {}
    WindowMode mode() const override { return current_mode; }
    bool set_mode(WindowMode m) override {
        // Logged before the refusal is looked at, so a request shows up whether or not it was
        // granted.
        log.push_back("mode " + std::to_string(static_cast<int>(m)));
        // A refusal leaves the mode as it was and is told by the false result, so a caller sees
        // both an unchanged window and a failed call.
        if (!refuse) current_mode = m;
        return !refuse;
    }
    bool vsync() const override { return current_vsync; }
    bool set_vsync(bool on) override {
        log.push_back(on ? "vsync on" : "vsync off");
        if (!refuse) current_vsync = on;
        return !refuse;
    }
    double refresh_rate() const override {
        ++refresh_reads;
        return hz;
    }
    engine::Rect2 safe_area() const override { return {}; }
    bool has_focus() const override { return true; }
    void set_title(std::string_view) override {}
    void swap() override {}
    void* gl_proc_address(const char*) const override { return nullptr; }
    std::string gpu_name() const override { return {}; }
};

/// A platform with a display (the fake window) but no events: the application's loop never runs.
class FakePlatform final : public engine::Platform {
public:
    FakeWindow fake_window;
    bool is_headless() const override { return false; }
    int64_t now_us() const override { return 0; }
    bool poll(engine::PlatformEvent&) override { return false; }
    engine::Window& window() override { return fake_window; }
};

// The window pointer leads into the platform that app owns, so it is valid just as long as app is
// alive.
struct FakeApp {
    std::unique_ptr<engine::App> app;
    FakeWindow* window = nullptr;
};

// The address is taken before the platform is handed over. Moving a unique_ptr passes on the
// pointer and leaves the platform object where it is, so the address still holds inside the App.
FakeApp fake_app() {
    auto platform = std::make_unique<FakePlatform>();
    FakeWindow* window = &platform->fake_window;
    return {std::make_unique<engine::App>(std::move(platform), engine::AppConfig{}), window};
}

class SettingsTest : public test::CoreEnv {
protected:
    // The hook is set through a static call and would otherwise outlast a test that stops early on
    // an ASSERT, failing file work in the next one. It goes before the base teardown so that this
    // runs without injected faults.
    void TearDown() override {
        engine::FileOps::set_fault_hook({});
        CoreEnv::TearDown();
    }
    fs::path file() const { return user("settings.json"); }
    void write_file(const Json& doc) { put(file(), doc.dump()); }
    // Gives a null document when the file is absent or cannot be read, so a comparison with an
    // expected value fails instead of the test dereferencing nothing.
    Json read_file() const { return AtomicFile::read_json(file()).value_or(Json()); }
    // Changes three facts and keeps the rest, such as feature tags and arguments set earlier.
    // Leaving out android clears it, so a call with two arguments also undoes an earlier Android
    // setup. A page installed by use_page() is not removed here.
    void set_facts(bool headless, bool phone, bool android = false) {
        PlatformFacts f = PlatformFacts::get();
        f.headless_display = headless;
        f.native_phone = phone;
        f.android = android;
        PlatformFacts::set(f);
    }
};

TEST(SettingsDefaults, FortyEightKeysWithTheirTypes) {
    const Json& d = Settings::DEFAULTS();
    EXPECT_EQ(d.size(), 48u);
    EXPECT_TRUE(d["calib_offset_ms"].is_number_integer());
    EXPECT_TRUE(d["render_scale"].is_number_float());
    EXPECT_TRUE(d["master"].is_number_float());
    EXPECT_TRUE(d["quality_auto"].is_boolean());
    // The keys keep the order in which they were declared. In a sorted document bind_jump would
    // come before master and could not be the last key.
    EXPECT_EQ(d.begin().key(), "master");
    EXPECT_EQ((--d.end()).key(), "bind_jump");
}

TEST(SettingsClamp, EveryTypeAndRange) {
    struct Case {
        const char* key;
        Json in;
        Json want;
    };
    // Numbers are truncated and then pulled into range: quality 2.7 gives 2, and fps_cap 5000
    // gives 1000. fps_cap has two exceptions, 0 and -1, which pass although they lie below its
    // floor of 30, while -2 becomes 30. web_fps is not pulled to a nearest value: 45 falls back to
    // 0. A value of the wrong type or an unknown word gives the default, so the text "2" makes
    // quality 3. Switches take a number as zero or non-zero, hence vsync 0.5 is true.
    const Case cases[] = {
        {"quality", 7, 3},
        {"quality", 2.7, 2},
        {"quality", -1, 0},
        {"quality", "2", 3},  // not a number: the default
        {"window_mode", "tiny", "fullscreen"},
        {"window_mode", "borderless", "borderless"},
        {"window_mode", 1, "fullscreen"},
        {"language", "uk", "uk"},
        {"language", "EN", "auto"},
        {"practice_music", "track", "track"},
        {"fps_cap", 20, 30},
        {"fps_cap", 0, 0},
        {"fps_cap", -1, -1},
        {"fps_cap", -2, 30},
        {"fps_cap", 5000, 1000},
        {"web_fps", 45, 0},
        {"web_fps", 90, 90},
        {"web_fps", -1, -1},
        {"calib_offset_ms", 1000, 400},
        {"calib_offset_ms", -99.9, -50},
        {"tap_buffer_ticks", 9, 6},
        {"flashes", 5, 2},
        {"bind_jump", 1e12, 2147483647},
        {"bind_jump", -4, 0},
        {"release_epoch", 1e300, INT64_MAX},  // saturates, never undefined
        {"release_epoch", -7, -7},
        {"render_scale", 0.2, 0.5},
        {"render_scale", 3, 1.0},
        {"practice_speed", 0.5, 0.75},
        {"master", 1.5, 1.0},
        {"shake", -0.1, 0.0},
        {"music", "loud", 0.8},
        {"vsync", 0, false},
        {"vsync", 0.5, true},
        {"hints", "no", true},
        {"show_fps", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.in.dump());
        const Json got = Settings::clamp_value(c.key, c.in);
        EXPECT_EQ(got, c.want);
        // Equality alone is not enough, since the integer 1 and the real 1.0 compare equal. The
        // result must have the type of the setting: render_scale given the integer 3 has to come
        // back as the real 1.0.
        EXPECT_EQ(got.type(), c.want.type());
    }
}

TEST_F(SettingsTest, LoadMergesTheFileOverDefaultsKeyByKey) {
    // version 2 and release_epoch 1 keep the migration and the reset of older files out of play,
    // so the results below come from merging and clamping alone.
    write_file({{"version", 2}, {"release_epoch", 1}, {"quality", 7}, {"music", 0.25}, {"vsync", "x"},
                {"not_a_setting", 1}, {"fps_cap", 144.9}});
    Settings s;
    s.load_now();
    EXPECT_TRUE(s.loaded_from_file());
    EXPECT_EQ(s.get_int("quality"), 3);
    EXPECT_EQ(s.get_real("music"), 0.25);
    EXPECT_TRUE(s.get_bool("vsync"));
    EXPECT_EQ(s.get_int("fps_cap"), 144);
    // sfx is not in the file and keeps its default.
    EXPECT_EQ(s.get_value("sfx"), Json(0.7));
    // The unknown key is dropped on loading, so the set stays at 48 keys whatever a file contains.
    EXPECT_FALSE(s.get_value("not_a_setting").has_value());
    EXPECT_EQ(s.data().size(), 48u);
}

TEST_F(SettingsTest, VersionOneFilesAreMigrated) {
    struct Case {
        const char* name;
        Json file;
        bool android;
        int64_t calib;
        bool suggest;
        int64_t fps_cap;
    };
    // Outside Android, a file below version 2 or without a version has its old defaults replaced:
    // a calibration of 40 becomes 0 with calib_suggest switched on, and a frame cap of 60 becomes
    // -1. A missing key is treated like an old default, and 40.0 like 40. Any other value counts
    // as the player's own: 100 stays 100 and calib_suggest stays off.
    const Case cases[] = {
        {"old defaults", {{"calib_offset_ms", 40}, {"fps_cap", 60}}, false, 0, true, -1},
        {"keys missing", {{"version", 1}}, false, 0, true, -1},
        {"player's own values", {{"calib_offset_ms", 100}, {"fps_cap", 120}}, false, 100, false, 120},
        {"real-valued old defaults", {{"calib_offset_ms", 40.0}, {"fps_cap", 60.0}}, false, 0, true, -1},
        {"version 2 is not migrated", {{"version", 2}, {"calib_offset_ms", 40}, {"fps_cap", 60}}, false, 40, false, 60},
        {"Android keeps its values", {{"calib_offset_ms", 40}, {"fps_cap", 60}}, true, 40, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_facts(false, c.android, c.android);
        write_file(c.file);
        Settings s;
        s.load_now();
        EXPECT_EQ(s.get_int("calib_offset_ms"), c.calib);
        EXPECT_EQ(s.get_bool("calib_suggest"), c.suggest);
        EXPECT_EQ(s.get_int("fps_cap"), c.fps_cap);
        // Saving writes version 2, including for the Android file that was left as it was, so the
        // next load does not migrate the values again.
        ASSERT_TRUE(s.save_now());
        EXPECT_EQ(read_file()["version"], 2);
    }
}

TEST_F(SettingsTest, FreshInstallKeepsTheFirstSessionsChoices) {
    {
        // Without a file, start() stamps release_epoch with the current value. Had the stamp been
        // missing from the save, the second start would take the file for one from before the
        // release and reset both choices made here.
        Settings first;
        first.start();
        EXPECT_FALSE(first.loaded_from_file());
        EXPECT_EQ(first.get_int("release_epoch"), Settings::RELEASE_EPOCH);
        first.set_value("quality", 1);
        first.set_value("show_percent", false);
    }
    EXPECT_EQ(read_file()["release_epoch"], 1);
    Settings second;
    second.start();
    EXPECT_EQ(second.get_int("quality"), 1);
    // Choosing quality by hand switched quality_auto off, and that was saved along with the value.
    EXPECT_FALSE(second.get_bool("quality_auto"));
    EXPECT_FALSE(second.get_bool("show_percent"));
}

TEST_F(SettingsTest, AFileFromBeforeTheReleaseIsResetOnce) {
    // No release_epoch in the file is what marks it as older.
    write_file({{"version", 2}, {"quality", 1}, {"quality_auto", false}, {"quality_hinted", true},
                {"render_scale", 0.6}, {"show_percent", false}, {"show_attempts", false},
                {"dev_unlock_all", true}, {"music", 0.3}});
    Settings s;
    s.load_now();
    // Just these seven go back to their defaults. music, which is not among them, keeps its 0.3.
    for (const char* key : {"quality", "quality_auto", "quality_hinted", "render_scale", "show_percent",
                            "show_attempts", "dev_unlock_all"}) {
        EXPECT_EQ(s.get_value(key), Settings::DEFAULTS()[key]) << key;
    }
    EXPECT_EQ(s.get_real("music"), 0.3);
    EXPECT_EQ(s.get_int("release_epoch"), 1);
    // This call also saves, now with release_epoch 1 in the file. The reload therefore skips the
    // reset and finds 0 rather than the default quality.
    s.set_value("quality", 0);
    Settings again;
    again.load_now();
    EXPECT_EQ(again.get_int("quality"), 0);  // once per file
}

TEST_F(SettingsTest, PhonesCapAutomaticQuality) {
    set_facts(false, true);
    // The stored 3 comes back as 1 while quality is automatic, but stays 3 once the player has
    // chosen it: the cap must not overrule a choice made by hand.
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        write_file({{"version", 2}, {"release_epoch", 1}, {"quality", 3}, {"quality_auto", automatic}});
        Settings s;
        s.load_now();
        EXPECT_EQ(s.get_int("quality"), automatic ? 1 : 3);
    }
    EXPECT_EQ(Settings::platform_defaults()["quality"], 1);
}

TEST_F(SettingsTest, PlatformDefaults) {
    set_facts(false, true, true);
    Json d = Settings::platform_defaults();
    EXPECT_EQ(d["calib_offset_ms"], 80);
    EXPECT_EQ(d["assist"], true);
    EXPECT_EQ(d["quality"], 1);
    // Clears the phone and Android facts, so the second set of defaults can come from the page's
    // tag alone. An Android browser gets the same assist and quality as the phone build, but a
    // calibration of 0 instead of 80.
    set_facts(false, false);
    test::FakePage* page = use_page({"web_android"});
    (void)page;
    d = Settings::platform_defaults();
    EXPECT_EQ(d["calib_offset_ms"], 0);
    EXPECT_EQ(d["assist"], true);
    EXPECT_EQ(d["quality"], 1);
}

TEST_F(SettingsTest, OverridesReplaceSettingsAfterLoading) {
    write_file({{"version", 2}, {"release_epoch", 1}, {"show_fps", false}, {"quality", 3}});
    struct Case {
        std::vector<std::string> args;
        const char* query;
        const char* key;
        Json want;
        bool auto_off;
    };
    // Override text is read by the type of its setting and then clamped. "on" and "true" switch
    // on, "yes" does not. Text that is no number reads as 0, so quality=abc gives 0 and not the
    // default 3 that a wrong type in the file would give; 0.1 for render_scale is raised to 0.5.
    // Overriding quality or render_scale also switches quality_auto off, as a choice by hand
    // would, which is what auto_off records.
    const Case cases[] = {
        {{"--set_show_fps=on"}, "", "show_fps", true, false},
        {{"--set_show_fps=yes"}, "", "show_fps", false, false},
        {{"--set_quality=2"}, "", "quality", 2, true},
        {{"--set_quality=abc"}, "", "quality", 0, true},
        {{"--set_render_scale=0.1"}, "", "render_scale", 0.5, true},
        {{"--set_language=de"}, "", "language", "de", false},
        {{"--set_language=xx"}, "", "language", "auto", false},
        {{"--set_calib_offset_ms=12.9"}, "", "calib_offset_ms", 12, false},
        {{"--set_show_fps"}, "", "show_fps", false, false},  // no "=": no override
        {{}, "?set_show_fps=1", "show_fps", false, false},   // a query pair with the value 1 carries no "="
        {{}, "?set_show_fps=true", "show_fps", true, false},
        {{"--set_show_fps=on"}, "?set_show_fps=0", "show_fps", false, false},  // the query comes last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? c.query : c.args.front());
        // The page and the feature tags outlive a case. Without this reset, a query from one case
        // would still be read in the next, where it would win over the arguments because it comes
        // last.
        WebHost::set_bridge(nullptr);
        PlatformFacts f = PlatformFacts::get();
        f.features = {"linux", "pc"};
        PlatformFacts::set(f);
        if (*c.query) use_page()->search = c.query;
        set_args(c.args);
        Settings s;
        s.load_now();
        EXPECT_EQ(s.get_value(c.key), c.want);
        EXPECT_EQ(s.get_bool("quality_auto"), !c.auto_off);
    }
    set_args({"--set_not_a_setting=1", "--set_music=0.5"});
    WebHost::set_bridge(nullptr);
    PlatformFacts f = PlatformFacts::get();
    f.features = {"linux", "pc"};
    PlatformFacts::set(f);
    Settings s;
    s.load_now();
    // An override with an unknown name adds no key.
    EXPECT_EQ(s.data().size(), 48u);
    EXPECT_TRUE(s.save_now());  // the override is written with the next save
    EXPECT_EQ(read_file()["music"], 0.5);
}

TEST_F(SettingsTest, ToolRunsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* query;
        bool bench_feature;
    };
    // The switches count with or without a value, on the command line as in the query, and the
    // "bench" feature tag is enough without either.
    const Case cases[] = {
        {{"--shot=/tmp/x.png"}, "", false}, {{"--profile=qa"}, "", false}, {{"--autoplay"}, "", false},
        {{"--autoplay=1"}, "", false},      {{"--bench"}, "", false},      {{"--bench=1"}, "", false},
        {{"--selfcheck"}, "", false},       {{"--soak=2"}, "", false},     {{}, "?shot=a.png", false},
        {{}, "?bench", false},              {{}, "?soak=0.5", false},      {{}, "", true},
    };
    // Gives start() something to import. If a tool run did not hold the import back, the copy
    // would create the user folder and fail the last check.
    put(former("settings.json"), R"({"version": 2, "music": 0.1})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? c.query : c.args.front());
        WebHost::set_bridge(nullptr);
        PlatformFacts f = PlatformFacts::get();
        f.features = {"linux", "pc"};
        if (c.bench_feature) f.features.push_back("bench");
        PlatformFacts::set(f);
        if (*c.query) use_page(c.bench_feature ? std::vector<std::string>{"bench"} : std::vector<std::string>{})->search = c.query;
        set_args(c.args);
        EXPECT_TRUE(Settings::dev_run());
        Settings s;
        s.start();
        s.set_value("music", 0.2);
        // The third argument asks for the save outright, and still nothing may be written.
        s.set_value("quality", 0, true);
        EXPECT_FALSE(s.save_now());
        // Looks for the folder rather than for settings.json, so a marker or a temporary file left
        // there would fail the test too.
        EXPECT_FALSE(fs::exists(tmp_.path() / "user")) << "a tool run touched the user data folder";
    }
}

TEST_F(SettingsTest, ValuesChangeThroughSetValueAndSetAuto) {
    Settings s;
    std::vector<std::string> seen;
    // Declared after s and seen, so it is destroyed before them and the slot cannot run on a
    // vector that is already gone.
    engine::ScopedConnection connection = s.changed.connect([&](const std::string& key) { seen.push_back(key); });
    // Accepted because quality_auto is still on, and it leaves it on. The set_value below is what
    // ends automatic control.
    s.set_auto("render_scale", 0.75, false);
    EXPECT_EQ(s.get_real("render_scale"), 0.75);
    s.set_value("quality", 3, false);  // unchanged value, still a choice by hand
    EXPECT_FALSE(s.get_bool("quality_auto"));
    s.set_auto("quality", 0, false);  // ignored now
    EXPECT_EQ(s.get_int("quality"), 3);
    // An unknown key is ignored and sends no signal.
    s.set_value("bogus", 1);
    // The signal is sent for a clamped value too; 9 is stored as 2.
    s.set_value("flashes", 9, false);
    EXPECT_EQ(s.get_int("flashes"), 2);
    // What is absent counts as well: neither the ignored set_auto, nor the unknown key, nor
    // quality_auto being switched off as a side effect has sent a signal.
    EXPECT_EQ(seen, (std::vector<std::string>{"render_scale", "quality", "flashes"}));
    EXPECT_FALSE(fs::exists(file()));  // nothing persisted yet
    // Without the third argument the change is saved at once, unlike the calls above that passed
    // false.
    s.set_value("music", 0.4);
    EXPECT_EQ(read_file()["music"], 0.4);
    connection.disconnect();
    s.set_value("music", 0.5, false);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheValues) {
    Settings s;
    // The hook returns the error to fail with, or 0 to let the operation go on. Failing the rename
    // stops the save at the step that would put the new file in place.
    engine::FileOps::set_fault_hook([](engine::FileOp op, const fs::path&) { return op == engine::FileOp::RENAME ? EIO : 0; });
    // The save inside this call fails as well. The value stays in memory, which is what lets the
    // later save succeed with 0.1 and no second set_value.
    s.set_value("music", 0.1);
    EXPECT_FALSE(s.save_now());
    EXPECT_EQ(s.get_real("music"), 0.1);
    engine::FileOps::set_fault_hook({});
    EXPECT_TRUE(s.save_now());
    EXPECT_EQ(read_file()["music"], 0.1);
}

TEST_F(SettingsTest, AppliesFrameCapVsyncAndWindowToTheApplication) {
    auto [app, w] = fake_app();
    Settings s;
    s.set_app(app.get());
    // s was never loaded and so works from the defaults, where the frame cap follows the display.
    s.apply_engine();
    EXPECT_EQ(app->max_fps(), 144);  // the display's rate, rounded
    s.set_value("fps_cap", 165, false);
    EXPECT_EQ(app->max_fps(), 165);
    // Spoils the cap on purpose: the 165 seen next can then have come from the vsync change alone.
    app->set_max_fps(1);
    s.set_value("vsync", false, false);  // re-applies the frame cap too
    EXPECT_EQ(app->max_fps(), 165);
    s.set_value("window_mode", "borderless", false);
    s.set_value("window_mode", "borderless", false);  // already in that mode
    s.set_value("music", 0.5, false);                 // drives nothing
    // One "vsync on" comes from apply_engine and one from the frame cap change, which sends vsync
    // again. Then follow "vsync off" and a single "mode 2" for borderless. apply_engine itself
    // asked for no window mode, although the default is fullscreen and the window was windowed.
    EXPECT_EQ(w->log, (Log{"vsync on", "vsync on", "vsync off", "mode 2"}));
    EXPECT_EQ(w->current_mode, WindowMode::BORDERLESS);
    EXPECT_FALSE(w->current_vsync);

    w->log.clear();
    set_facts(true, false);  // headless: no vsync, no window changes, the display is never asked
    // Remembered here because the steps above have already asked for the rate; from now on the
    // count must not move.
    const int reads = w->refresh_reads;
    s.set_value("fps_cap", -1, false);
    // With no display to follow, -1 falls back to 60.
    EXPECT_EQ(app->max_fps(), 60);
    s.set_value("window_mode", "windowed", false);
    // False means that window changes are not allowed here and nothing was asked of the window.
    EXPECT_FALSE(s.apply_window());
    EXPECT_EQ(w->refresh_reads, reads);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(w->current_mode, WindowMode::BORDERLESS);

    set_facts(false, false);
    use_page();
    s.apply_engine();  // a web page paces itself
    EXPECT_EQ(app->max_fps(), 0);
}

TEST_F(SettingsTest, RefusedDisplayChangesKeepTheSettings) {
    auto [app, w] = fake_app();
    w->refuse = true;
    Settings s;
    s.set_app(app.get());
    // Has to exist before the change below, whose message it is to catch.
    LogCapture logs;
    s.set_value("vsync", false, false);
    EXPECT_TRUE(logs.contains("Settings: the display refused vsync off"));
    EXPECT_TRUE(s.apply_window());  // fullscreen asked, refused: the window stays as it is
    EXPECT_EQ(w->current_mode, WindowMode::WINDOWED);
    // The settings keep what the player asked for while the window keeps its own state, so the two
    // may differ after a refusal. Code that needs the real state has to ask the window.
    EXPECT_FALSE(s.get_bool("vsync"));
    EXPECT_EQ(s.get_text("window_mode"), "fullscreen");
}

TEST_F(SettingsTest, ThePlayersJumpKeyReplacesOnlyItsOwnBinding) {
    using engine::Binding;
    using engine::InputEvent;
    using engine::Key;
    engine::AppConfig config;
    config.headless = true;
    auto made = engine::App::create(config);
    ASSERT_TRUE(made.ok) << made.error;
    engine::App& app = *made.value;
    engine::ActionMap& actions = app.tree().actions();
    Settings s;
    s.set_app(&app);
    s.set_value("bind_jump", 70, false);
    s.apply_bindings();  // no jump action: none is made
    EXPECT_FALSE(actions.has_action("jump"));

    for (Key k : {Key::SPACE, Key::UP, Key::W}) actions.add_binding("jump", Binding::of_key(k));
    // Same tag as the player's jump key but under another action, to catch a removal by tag that
    // is not limited to "jump".
    actions.add_binding("pause", Binding::of_key(Key::J, {}, Settings::PLAYER_BINDING_TAG));
    // Taken before any player key is applied. The result expected in each case is this list, plus
    // one tagged binding at its end when a key is set.
    const std::vector<Binding> built_in = actions.bindings("jump");
    struct Case {
        int64_t bind_jump;
        Key previous;  // the key bound before, UNKNOWN when none
    };
    // The order matters, because the rows share one action map: previous names the key that the
    // row before left bound. The stored number is used as the Key value directly, which is why 70
    // appears as PRINT_SCREEN in the next row.
    const Case cases[] = {
        {70, Key::UNKNOWN},       // a code stored in the file, applied as a physical key
        {70, Key::PRINT_SCREEN},  // applying again does not add a second binding
        {int64_t(Key::J), Key::PRINT_SCREEN},
        {int64_t(Key::SPACE), Key::J},  // a built-in key as the player's own
        {0, Key::SPACE},                // none: the built-in Space stays
        {0, Key::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind_jump);
        s.set_value("bind_jump", c.bind_jump, false);
        s.apply_bindings();
        std::vector<Binding> want = built_in;
        const auto key = static_cast<Key>(c.bind_jump);
        // For Space the list then holds that key twice, built in and tagged. Telling them apart by
        // the tag is what lets the next row remove the player's binding and leave the built-in
        // one.
        if (c.bind_jump > 0) want.push_back(Binding::of_key(key, {}, Settings::PLAYER_BINDING_TAG));
        EXPECT_EQ(actions.bindings("jump"), want);
        if (c.bind_jump > 0) {
            EXPECT_TRUE(actions.is_action_pressed(InputEvent::make_key(key, true), "jump"));
        }
        // The key bound before must have stopped working. Space is left out because its built-in
        // binding still triggers jump, and an unchanged key because it has just been bound again.
        if (c.previous != Key::UNKNOWN && c.previous != key && c.previous != Key::SPACE) {
            EXPECT_FALSE(actions.is_action_pressed(InputEvent::make_key(c.previous, true), "jump"));
        }
    }
    EXPECT_EQ(actions.bindings("pause").size(), 1u);  // another action's binding of the same tag stays
}

TEST_F(SettingsTest, WindowModeIsOnlyForDesktopPlayerRuns) {
    EXPECT_TRUE(Settings::window_mode_allowed());
    // Each condition from here on is tested with the earlier ones cleared, so each one is shown to
    // be enough to rule out window changes.
    set_args({"--headless"});
    EXPECT_FALSE(Settings::window_mode_allowed());
    set_args({"--autoplay"});
    EXPECT_FALSE(Settings::window_mode_allowed());
    set_args({});
    set_facts(true, false);
    EXPECT_FALSE(Settings::window_mode_allowed());
    set_facts(false, true);
    EXPECT_FALSE(Settings::window_mode_allowed());
    set_facts(false, false);
    use_page();
    EXPECT_FALSE(Settings::window_mode_allowed());

    // The page from above is still installed, so window changes remain forbidden, yet the stored
    // text is still translated into a mode: window_mode_id() does not depend on permission.
    Settings s;
    for (const auto& [text, mode] : {std::pair{"windowed", WindowMode::WINDOWED}, {"borderless", WindowMode::BORDERLESS},
                                     {"fullscreen", WindowMode::FULLSCREEN}}) {
        s.set_value("window_mode", text, false);
        EXPECT_EQ(s.window_mode_id(), mode);
    }
}

TEST_F(SettingsTest, FactsComeFromTheCommandLineAndTheApplication) {
    const char* argv[] = {"quenlark", "--autoplay", "--set_music=0.5"};
    // The first argument is the program's name and does not appear among the user arguments.
    const PlatformFacts early = PlatformFacts::from_engine(3, argv, nullptr);
    EXPECT_EQ(early.user_args, (std::vector<std::string>{"--autoplay", "--set_music=0.5"}));
    EXPECT_TRUE(early.headless_display);  // no application yet

    engine::AppConfig config;
    config.headless = true;
    auto headless = engine::App::create(config);
    ASSERT_TRUE(headless.ok) << headless.error;
    const char* plain[] = {"quenlark"};
    // No --headless is passed here, so the refusal below comes from the application having no
    // display.
    PlatformFacts::set(PlatformFacts::from_engine(1, plain, headless.value.get()));
    EXPECT_TRUE(PlatformFacts::get().user_args.empty());
    EXPECT_TRUE(PlatformFacts::get().headless_display);
    EXPECT_FALSE(Settings::window_mode_allowed());

    auto [app, w] = fake_app();
    PlatformFacts::set(PlatformFacts::from_engine(1, plain, app.get()));
    EXPECT_FALSE(PlatformFacts::get().headless_display);
    EXPECT_TRUE(Settings::window_mode_allowed());
    // --autoplay makes this a tool run although the application has a display.
    PlatformFacts::set(PlatformFacts::from_engine(3, argv, app.get()));
    EXPECT_TRUE(Settings::dev_run());
    Settings s;
    s.load_now();
    EXPECT_EQ(s.get_real("music"), 0.5);  // the overrides read the same arguments
}

TEST_F(SettingsTest, DerivedValues) {
    auto [app, d] = fake_app();
    Settings s;
    s.set_app(app.get());
    s.set_value("calib_offset_ms", 35, false);
    s.set_value("bt_preset", true, false);
    // 35 ms of calibration plus the 200 ms that bt_preset adds give 0.235 s.
    EXPECT_DOUBLE_EQ(s.calib_s(), 0.235);
    struct Case {
        int flashes;
        double fx;
        int quality;
        double shake;
        double flash_mul, local_mul, shake_mul, particle_mul;
    };
    // shake_mul is shake times fx: 0.5 * 0.1 = 0.05. flash_mul is 0 with flashes at 0, half of fx
    // at 1 (0.5 * 0.5 = 0.25) and all of fx at 2. local_mul does not vanish with it: it is still
    // 0.5 with flashes at 0, and at fx 0.1 it is 0.25 rather than 0.1.
    const Case cases[] = {
        {0, 1.0, 0, 0.6, 0.0, 0.5, 0.6, 0.3},
        {1, 0.5, 1, 1.0, 0.25, 0.375, 0.5, 0.3},
        {2, 0.1, 2, 0.5, 0.1, 0.25, 0.05, 0.2},
        {2, 1.0, 3, 0.0, 1.0, 1.0, 0.0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flashes);
        s.set_value("flashes", c.flashes, false);
        s.set_value("effects_intensity", c.fx, false);
        s.set_value("quality", c.quality, false);
        s.set_value("shake", c.shake, false);
        EXPECT_DOUBLE_EQ(s.fx(), c.fx);
        EXPECT_DOUBLE_EQ(s.flash_mul(), c.flash_mul);
        EXPECT_DOUBLE_EQ(s.local_mul(), c.local_mul);
        EXPECT_DOUBLE_EQ(s.shake_mul(), c.shake_mul);
        EXPECT_DOUBLE_EQ(s.particle_mul(), c.particle_mul);
    }
    s.set_value("fps_cap", -1, false);
    EXPECT_EQ(s.fps_limit(), 144);  // the display's rate, rounded
    // A rate of 1 Hz is not believed; the limit falls back to 60 instead of slowing the game to
    // one frame a second.
    d->hz = 1.0;
    EXPECT_EQ(s.fps_limit(), 60);
    s.set_value("fps_cap", 0, false);
    EXPECT_EQ(s.fps_limit(), 0);
    s.set_value("fps_cap", -1, false);
    // Set to 120 so that the 60 below cannot have been read from the display.
    d->hz = 120.0;
    set_facts(false, true);
    EXPECT_EQ(s.fps_limit(), 60);  // a phone build
}

TEST_F(SettingsTest, FormerEditionImport) {
    struct Case {
        const char* name;
        std::vector<const char*> there;
        std::vector<const char*> here;
        const char* marker;  // nullptr: no marker
        std::vector<const char*> copied;
    };
    // there lists the files in the former edition's folder, here those the player already has, and
    // copied what the import must bring over. The marker names just the copied files, so a
    // settings.json that was kept is not in it. When there is nothing to copy the marker is still
    // written and the import counts as done.
    const Case cases[] = {
        {"only the save", {"save.json"}, {}, "save.json", {"save.json"}},
        {"both", {"settings.json", "save.json"}, {}, "settings.json, save.json", {"settings.json", "save.json"}},
        {"own settings never overwritten", {"settings.json", "save.json"}, {"settings.json"}, "save.json", {"save.json"}},
        {"nothing there", {}, {}, "nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders go, because a marker left by the case before would stop this import.
        fs::remove_all(tmp_.path() / "user");
        fs::remove_all(tmp_.path() / "former");
        // Each text names its source, so a copy can be told from the player's own file and one
        // former file from the other.
        for (const char* n : c.there) put(former(n), std::string("{\"from\": \"former ") + n + "\"}");
        for (const char* n : c.here) put(user(n), R"({"from": "here"})");
        Settings s;
        EXPECT_TRUE(s.import_former_edition());
        EXPECT_EQ(slurp(user("imported_1x.txt")),
                  "1.x import from " + (tmp_.path() / "former").string() + ": " + c.marker + "\n");
        for (const char* n : c.copied) EXPECT_EQ(slurp(user(n)), slurp(former(n))) << n;
        for (const char* n : c.here) EXPECT_EQ(slurp(user(n)), R"({"from": "here"})") << n;
        EXPECT_FALSE(s.import_former_edition());  // the marker stops further imports
    }
}

TEST_F(SettingsTest, ImportIsSkippedWithoutDisplayOnPhonesAndRetriedAfterAFailure) {
    put(former("settings.json"), R"({"version": 2, "music": 0.1})");
    put(former("save.json"), R"({"schema": 2, "levels": {}})");
    set_facts(true, false);
    EXPECT_FALSE(Settings().import_former_edition());
    set_facts(false, true);
    EXPECT_FALSE(Settings().import_former_edition());
    // A skipped import leaves no marker, so a later run with a display on a desktop can still do
    // it.
    EXPECT_FALSE(fs::exists(user("imported_1x.txt")));

    set_facts(false, false);
    // Fails just the step that puts save.json in place; the copy of settings.json goes through.
    engine::FileOps::set_fault_hook([this](engine::FileOp op, const fs::path& to) {
        return op == engine::FileOp::RENAME && to == user("save.json") ? EIO : 0;
    });
    EXPECT_FALSE(Settings().import_former_edition());
    // After a failure there must be no marker, which would prevent another try, and neither a
    // save.json nor its temporary copy.
    EXPECT_FALSE(fs::exists(user("imported_1x.txt")));
    EXPECT_FALSE(fs::exists(user("save.json")));
    EXPECT_FALSE(fs::exists(user("save.json.import")));
    engine::FileOps::set_fault_hook({});

    Settings s;
    s.start();  // tries again, then reads the imported file
    EXPECT_EQ(s.get_real("music"), 0.1);
    // The marker names save.json alone: settings.json had already arrived in the failed attempt,
    // and this time it counts as the player's own and is not copied again.
    EXPECT_EQ(slurp(user("imported_1x.txt")), "1.x import from " + (tmp_.path() / "former").string() + ": save.json\n");
}

}  // namespace
}  // namespace quenlark::core
