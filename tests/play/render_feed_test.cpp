/*
 * Runs the play scene frame by frame on small levels built in code and compares what each layer
 * was handed with values worked out from the simulation, the camera and the song time. The base
 * fixture boots the app, stores a level and enters it, and the tests then advance the fake clock
 * in frames or run until a given state. Most checks read the scene right after a frame, because
 * the views hold what that frame gave them. The hint tests add a helper that plays one whole
 * attempt up to the death and gathers the hints shown on the way. Tests that go through several
 * cases stop the scene before booting it again.
 */
#include "play/play_env.h"

#include "base/log.h"
#include "core/progress.h"
#include "engine/canvas/canvas.h"
#include "render/chunk_view.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"
#include "render/screen_fx.h"
#include "render/world_backdrop.h"
#include "render/world_overlay.h"
#include "ui/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace quenlark::play {
namespace {

using S = PlayScene::S;
using sim::LevelData;
using test::PlayTest;

constexpr double FRAME = 1.0 / 60.0;
constexpr double PI = 3.14159265358979323846;

/// A cube run with blocks every 300 px for 30000 px; a spike at `spike_x` when above 0.
level::LevelBuilder run_level(double spike_x = 0.0) {
    // With the default spike_x the run has no spike, so a test can scroll for many seconds. With
    // 1400 the attempt ends there, which gives the death tests a fixed place to die.
    level::LevelBuilder b;
    b.id = std::string("feed_run");
    for (double x = 300; x < 30000; x += 300) b.block(x, 4);
    if (spike_x > 0) b.spike(spike_x);
    b.set_finish(30000);
    return b;
}

class RenderFeed : public PlayTest {
protected:
    // Boots, stores the level and enters it in one go. A test that has to change a setting or add
    // a resource file does these steps by hand instead, since the change must fall after the boot
    // and before the level is entered.
    void play(level::LevelBuilder b, bool practice = false, std::vector<std::string> args = {}) {
        boot(std::move(args));
        put_level(b.id, b);
        enter(b.id, practice);
    }
    /// The camera's left and bottom as the last render pass placed them.
    double cam_left() const {
        const sim::CameraModel& c = scene_->camera();
        // Blends the last two camera positions by the scene's interpolation fraction. With
        // prev_left 100, left 104 and a fraction of 0.25 this gives 101. Comparing with c.left
        // alone would be off by up to one step of scrolling.
        return c.prev_left + (c.left - c.prev_left) * scene_->interpolation();
    }
    double cam_bottom() const {
        const sim::CameraModel& c = scene_->camera();
        return c.prev_bottom + (c.bottom - c.prev_bottom) * scene_->interpolation();
    }
    /// The phase of the beat the layers were given: the pulse without the flash setting's share.
    double beat_pulse() { return scene().dyn()->pulse / services().settings.local_mul(); }
};

// ---- the camera ------------------------------------------------------------------------------------

TEST_F(RenderFeed, TheCameraTurnsZoomsShiftsAndMirrorsTheWorldAboutTheViewsCentre) {
    // The expected values are worked out here with plain trigonometry, so they do not depend on
    // the transform under test.
    const double c15 = std::cos(15 * PI / 180), s15 = std::sin(15 * PI / 180);
    struct Case {
        const char* name;
        Json camera;  ///< the level's camera at time 0, or null
        bool mirror;
        double widen;  ///< how far the visible range reaches left of the camera's left edge
        double over;   ///< the backdrop's cover
        engine::Vec2 shift;
        engine::Vec2 step;  ///< where a world point 100 px right of the centre's lands, from the centre
    };
    // In the turned case the half width of the view's bounding box is 640 * 0.966 + 360 * 0.259 =
    // 711.4 px on screen. Dividing by the zoom of 0.6 gives 1185.6 world px, 545.6 more than the
    // plain 640. The step of 100 px shrinks to 60 and is then turned, giving about (58.0, 15.5). A
    // camera dy of 50 shows as -50 because screen y grows downwards.
    const Case cases[] = {
        {"plain", Json(), false, 0.0, 1.0, {0, 0}, {100, 0}},
        {"turned 15 degrees at zoom 0.6",
         {{"type", "camera"}, {"zoom", 0.6}, {"rot", 15}},
         false,
         (640 * c15 + 360 * s15) / 0.6 - 640,  // 545.6 px
         c15 + s15 * 1280 / 720,                // 1.426
         {0, 0},
         {float(60 * c15), float(60 * s15)}},
        {"shifted right and up", {{"type", "camera"}, {"dx", 100}, {"dy", 50}}, false, 100, 1.0, {100, -50}, {100, 0}},
        {"mirrored", Json(), true, 0.0, 1.0, {0, 0}, {-100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level::LevelBuilder b = run_level();
        if (!c.camera.is_null()) b.trigger(0.0, c.camera);
        // The portal stands at x 100, so the 60 frames below carry the figure through it and the
        // mirror is on before anything is measured.
        if (c.mirror) b.portal_full(100, LevelData::P_MIRROR_ON, 96);
        play(b);
        for (int i = 0; i < 60; ++i) frame(FRAME);
        ASSERT_EQ(scene().state(), S::RUNNING);
        ASSERT_EQ(scene().sim().mirror, c.mirror);
        const double left = cam_left();
        EXPECT_NEAR(scene().view_left(), left - c.widen, 1e-3);
        // The range grows by the same amount on both sides, even for the camera that is shifted to
        // one side only.
        EXPECT_NEAR(scene().view_right(), left + 1280 + c.widen, 1e-3);
        EXPECT_NEAR(scene().dyn()->view_left, scene().view_left(), 1e-9);
        EXPECT_NEAR(scene().overlay()->view_left, scene().view_left(), 1e-9);

        // The world point at the view's centre stays there; the offset moves it.
        const engine::Transform2D xf = scene().world()->transform();
        // Level heights grow upwards but are drawn at negative y, so the centre, 360 px above the
        // camera's bottom, is negated.
        const engine::Vec2 centre{float(left + 640), float(-(cam_bottom() + 360))};
        const engine::Vec2 at = xf.xform(centre);
        EXPECT_NEAR(at.x, 640 + c.shift.x, 0.05);
        EXPECT_NEAR(at.y, 360 + c.shift.y, 0.05);
        // Subtracting the two mapped points cancels the offset, which leaves only the turn, the
        // zoom and the mirror to compare.
        const engine::Vec2 step = xf.xform(centre + engine::Vec2{100, 0}) - at;
        EXPECT_NEAR(step.x, c.step.x, 0.05);
        EXPECT_NEAR(step.y, c.step.y, 0.05);

        // The backdrop is grown by over and turned with the world, so no edge of it shows.
        const render::WorldBackdrop& back = *scene().backdrop();
        EXPECT_NEAR(back.scale.y, c.over, 1e-5);
        EXPECT_NEAR(back.scale.x, c.mirror ? -c.over : c.over, 1e-5);
        // The inverse takes the screen's corners into the backdrop's own space. When all four land
        // inside 1280 x 720, the backdrop covers the whole view, whatever its turn and scale.
        const engine::Transform2D inv = back.transform().affine_inverse();
        for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{1280, 0}, engine::Vec2{0, 720},
                                          engine::Vec2{1280, 720}}) {
            const engine::Vec2 p = inv.xform(corner);
            EXPECT_GE(p.x, -0.01);
            EXPECT_LE(p.x, 1280.01);
            EXPECT_GE(p.y, -0.01);
            EXPECT_LE(p.y, 720.01);
        }
        stop();
    }
}

// Follows the pool of chunk views over 1200 frames, which is 20 s of scrolling. In every frame the
// views must hold exactly the lowest needed chunks, at most six, and a view may give up its chunk
// only once that chunk is out of range.
TEST_F(RenderFeed, ChunkViewsAreReleasedAndGivenAsTheCameraMoves) {
    struct Case {
        const char* name;
        double dx;  ///< a camera offset that widens the range
        bool overfull;
    };
    // The offset of 3000 widens the range by 3000 px on each side, from 1280 to 7280 px, so more
    // chunks are needed than there are views.
    for (const Case& c : {Case{"six views enough", 0, false}, Case{"more chunks than views", 3000, true}}) {
        SCOPED_TRACE(c.name);
        level::LevelBuilder b = run_level();
        if (c.dx != 0) b.trigger(0.0, {{"type", "camera"}, {"dx", c.dx}});
        play(b);
        const auto& views = scene().chunk_views();
        std::array<int, PlayScene::CHUNK_VIEWS> before{};
        // -1 marks a view without a chunk, so the first chunk a view receives counts as a change
        // and as an assignment.
        before.fill(-1);
        std::set<int> ever;
        int assigns = 0;
        bool was_overfull = false;
        std::vector<int> needed;
        for (int i = 0; i < 1200; ++i) {
            frame(FRAME);
            // Asks the scene's own function for the needed chunks, with the range of this very
            // frame. The list has to be in ascending order, because the binary search and the cut
            // to the first six below both rely on it.
            PlayScene::needed_chunks(scene().view_left(), scene().view_right(), scene().chunk_end(), needed);
            std::vector<int> held;
            for (size_t v = 0; v < views.size(); ++v) {
                const int chunk = views[v]->chunk;
                // A view without a chunk must be hidden, or it would go on showing the blocks of
                // the chunk it held before.
                EXPECT_EQ(views[v]->visible, chunk >= 0);
                if (chunk >= 0) held.push_back(chunk);
                if (chunk != before[v]) {
                    // A view changes only when its chunk is no longer needed.
                    EXPECT_TRUE(before[v] < 0 ||
                                !std::binary_search(needed.begin(), needed.end(), before[v]));
                    if (chunk >= 0) {
                        ++assigns;
                        ever.insert(chunk);
                    }
                }
                before[v] = chunk;
            }
            std::sort(held.begin(), held.end());
            EXPECT_TRUE(std::adjacent_find(held.begin(), held.end()) == held.end());  // one view per chunk
            // The cut is limited to the list's length, since fewer than six chunks may be needed
            // and the iterator must not run past the end.
            const std::vector<int> lowest(needed.begin(),
                                          needed.begin() + std::min<ptrdiff_t>(ptrdiff_t(needed.size()), 6));
            EXPECT_EQ(held, lowest);
            was_overfull = was_overfull || needed.size() > 6;
        }
        EXPECT_EQ(was_overfull, c.overfull);
        // If a chunk were dropped and given out again, assigns would rise while the set of chunks
        // stayed the same, so equality shows that no chunk was built twice.
        EXPECT_EQ(assigns, int(ever.size()));  // one assignment per chunk that came into view
        EXPECT_GT(ever.size(), 10u);
        stop();
    }
}

// ---- beat, shake, mirror, drops ----------------------------------------------------------------------

TEST_F(RenderFeed, TheBeatPulseRunsOnlyWhileWaitingOrRunningAndNeverAboveOne) {
    // A calibration of 400 ms puts the song 0.4 s before level time 0 at the start: a plain modulo of
    // the negative song time would give a pulse of exp(0.4 / 0.12).
    boot();
    // Set before the level is entered, so that the very first frame already has a negative song
    // time.
    services().settings.set_value("calib_offset_ms", 400, false);
    level::LevelBuilder b = run_level(1400);
    put_level("feed_run", b);
    enter("feed_run");
    frame(FRAME);
    ASSERT_EQ(scene().state(), S::READY);
    EXPECT_LT(scene().song_time(), 0.0);
    EXPECT_GT(beat_pulse(), 0.0);
    EXPECT_LE(beat_pulse(), 1.0);
    while (scene().song_time() < 2.0) frame(FRAME);
    // A beat lasts 0.5 s here, and the pulse falls from 1 with a time constant of 0.12 s. At a
    // song time of 2.01 the phase is 0.01 and the pulse about 0.92.
    const double phase = std::fmod(scene().song_time(), 0.5);
    EXPECT_NEAR(beat_pulse(), std::exp(-phase / 0.12), 1e-9);
    // Pausing goes through the HUD's signal, the way a player's button press would. The next frame
    // must then hand the layers a pulse of exactly 0.
    scene().hud()->pause_requested.emit();
    frame(FRAME);
    EXPECT_EQ(beat_pulse(), 0.0);
    scene().hud()->resume_requested.emit();
    ASSERT_TRUE(run_until(S::DYING));
    EXPECT_EQ(beat_pulse(), 0.0);
    stop();

    boot();
    // An empty level with its finish at 600 px is won within about a second, which is the quickest
    // way to check the pulse in the won state.
    level::LevelBuilder short_run;
    short_run.id = std::string("short_run");
    short_run.set_finish(600);
    put_level("short_run", short_run);
    enter("short_run");
    ASSERT_TRUE(run_until(S::WON));
    frame(FRAME);
    EXPECT_EQ(beat_pulse(), 0.0);
}

// The shake shrinks by a factor of 0.82 per sixtieth of a second. Applied once per frame instead,
// it would fade 2.4 times as fast at 144 frames per second as at 60.
TEST_F(RenderFeed, TheDeathShakeDecaysByTheClockWhateverTheFrameRate) {
    std::vector<double> after;
    for (const double fps : {60.0, 144.0}) {
        SCOPED_TRACE(fps);
        play(run_level(1400));
        ASSERT_TRUE(run_until(S::DYING, 1.0 / fps));
        const double start = scene().death_shake();
        const int64_t t0 = clock_.us;
        while (clock_.us - t0 < 250'000 - 1000) frame(1.0 / fps);
        // The time that really passed is measured, because frame lengths are kept in whole
        // microseconds and need not add up to exactly 250 ms. The margin of 1000 us in the loop
        // keeps that rounding from causing an extra frame.
        const double seconds = double(clock_.us - t0) * 1e-6;
        EXPECT_NEAR(scene().death_shake(), start * std::pow(0.82, seconds * 60.0), 1e-6);
        // Brings both runs to the same moment: the decay over the measured time is divided out and
        // the decay over exactly 0.25 s, 15 sixtieths, is put in its place.
        after.push_back(scene().death_shake() / std::pow(0.82, seconds * 60.0) * std::pow(0.82, 15.0));
        stop();
    }
    EXPECT_NEAR(after[0], after[1], 0.02);
}

// Counts shockwaves over a whole attempt and the reset after it. The portal adds one and the death
// adds one, while the return to the unmirrored world must add none.
TEST_F(RenderFeed, AMirrorPortalSendsAShockwaveOnlyWhileRunning) {
    level::LevelBuilder b = run_level(1400);
    b.portal_full(400, LevelData::P_MIRROR_ON, 96);
    play(b);
    const render::ScreenFx& fx = *scene().screen_fx();
    while (!scene().sim().mirror) frame(FRAME);
    EXPECT_EQ(scene().mirror_factor(), -1.0);
    EXPECT_EQ(fx.shockwaves, 1);
    EXPECT_EQ(fx.shock_k, 0.7);
    // The shockwave works in screen space, so the figure's world position has to go through the
    // world's transform of the same frame before the two can be compared.
    const engine::Vec2 at = scene().world()->transform().xform(scene().player()->position);
    EXPECT_NEAR(fx.shock_point.x, at.x, 0.01);
    EXPECT_NEAR(fx.shock_point.y, at.y, 0.01);
    ASSERT_TRUE(run_until(S::DYING));
    EXPECT_EQ(fx.shockwaves, 2);  // the death's
    ASSERT_TRUE(run_until(S::READY));
    frame(FRAME);
    EXPECT_EQ(scene().mirror_factor(), 1.0);  // flipped back in a reset, without a shockwave
    EXPECT_EQ(fx.shockwaves, 2);
}

// The marks at 0 s and 0.5 s lie in the first second and must start nothing, while the one at 2 s
// must start a drop. At 240 ticks per second that is tick 480.
TEST_F(RenderFeed, APhaseMarkInTheFirstSecondGivesNoDrop) {
    level::LevelBuilder b = run_level();
    b.meta["phases"] = Json::array({Json::array({0.0, 0}), Json::array({0.5, 1}), Json::array({2.0, 2})});
    play(b);
    // The first frame runs in the loop's head, so the body never sees a scene without a frame. The
    // loop ends right after the frame that reaches tick 480, and the checks below look at that
    // one.
    for (frame(FRAME); scene().sim().tick < 480; frame(FRAME)) {
        EXPECT_GT(scene().since_drop(), 0.5);
        EXPECT_GE(scene().overlay()->drop_age, 9.0);  // never started
    }
    EXPECT_EQ(scene().since_drop(), 0.0);  // the mark at 2 s
    EXPECT_LT(scene().overlay()->drop_age, 0.02);  // started in this frame, then run by the overlay's step
    // The strength tells this shockwave from that of a mirror portal, which has 0.7.
    EXPECT_EQ(scene().screen_fx()->shock_k, 0.45);
}

TEST_F(RenderFeed, TheLensSwellsOnEachBarsFirstBeatAlsoBeforeTheSong) {
    boot({"--lens=0.5"});
    services().settings.set_value("calib_offset_ms", 400, false);
    level::LevelBuilder b = run_level();
    b.meta["beat"] = {{"bpm", 120}, {"bar_beats", 4}};
    put_level("feed_run", b);
    enter("feed_run");
    const render::BlackHoleLens& lens = *scene().lens();
    EXPECT_EQ(lens.strength, 0.5);
    // A bar is 4 beats of 0.5 s, so 2 s. The song time of -0.4 wraps to 1.6, past the first beat,
    // and the lens rests at 1. Used unwrapped, -0.4 would give 1 + 0.05 * 1.8 = 1.09.
    EXPECT_EQ(lens.pulse, 1.0);  // 1.6 s into the bar before the start, not 0.4 s before it
    while (scene().song_time() < 2.1) frame(0.01);
    // The loop stops just after 2.1 s, inside the first beat of the second bar, where the swelling
    // is still on its way down. At 0.1 s into the bar the pulse is 1 + 0.05 * 0.8 = 1.04.
    const double since = std::fmod(scene().song_time(), 2.0);
    EXPECT_NEAR(lens.pulse, 1.0 + 0.05 * (1.0 - since / 0.5), 1e-9);
}

TEST_F(RenderFeed, ABarThatIsNoFiniteNumberOfAtLeastOneBeatCountsAsFour) {
    struct Case {
        Json bar;
        double beats;
    };
    // Fractions such as 6.5 are kept as they are. Values below 1 and strings fall back to 4, and a
    // null case stands for a level that does not set the key at all.
    const Case cases[] = {{3, 3}, {6.5, 6.5}, {1, 1}, {0, 4}, {0.5, 4}, {-2, 4}, {"three", 4}, {Json(), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar.dump());
        level::LevelBuilder b = run_level();
        b.meta["beat"] = {{"bpm", 120}};
        if (!c.bar.is_null()) b.meta["beat"]["bar_beats"] = c.bar;
        play(b);
        EXPECT_EQ(scene().bar_beats(), c.beats);
        stop();
    }
}

TEST_F(RenderFeed, TheEnvelopeIndexIsClampedWhileStillAReal) {
    boot();
    // Written before the level is entered, because the level's music entry names this file.
    put(res_ / "audio/music/e.env.json", R"({"hz": 10, "values": [1, 2, 3]})");
    level::LevelBuilder b = run_level();
    b.meta["music"] = {{"env", "audio/music/e.env.json"}};
    put_level("feed_run", b);
    enter("feed_run");
    struct Case {
        double t, value;
    };
    // The index is t * 10 cut down, not rounded: 0.15 s gives 1.5, so index 1 and the value 2.
    // Times outside the file take the first or last value, and NaN takes the first. Converting
    // 1e300 or NaN to an integer before clamping would be undefined behaviour in C++.
    const Case cases[] = {{-5, 1},     {0, 1},    {0.15, 2},  {0.29, 3}, {100, 3},
                          {1e300, 3}, {-1e300, 1}, {NAN, 1}, {INFINITY, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(scene().envelope_at(c.t), c.value);
    }
}

// ---- the figures and the drawers ---------------------------------------------------------------------

TEST_F(RenderFeed, ThePracticeHitBoxesAreDrawnOnlyInPracticeWithTheirSetting) {
    struct Case {
        bool practice, setting, drawn;
    };
    // Each condition is taken away once while the other holds, so neither practice nor the setting
    // is enough by itself.
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(c.practice);
        boot();
        services().settings.set_value("show_hitboxes_practice", c.setting, false);
        level::LevelBuilder b = run_level();
        put_level("feed_run", b);
        enter("feed_run", c.practice);
        for (int i = 0; i < 30; ++i) frame(FRAME);
        const engine::Canvas& drawing = scene().hitboxes()->canvas();
        EXPECT_EQ(!drawing.empty(), c.drawn);
        if (c.drawn) {
            // The outer box around the figure's drawn point.
            const engine::Vec2 p = scene().player()->position;
            const engine::Rect2 box = drawing.bounds();
            // The figure is 64 px wide, so the drawing has to reach at least 32 px from its centre
            // to the left, to the right and upwards.
            EXPECT_LE(box.position.x, p.x - 32);
            EXPECT_GE(box.end().x, p.x + 32);
            EXPECT_LE(box.position.y, p.y - 32);
        }
        stop();
    }
}

TEST_F(RenderFeed, SpeedLinesKeepTheirRowsAndComeOnlyAtDoubleSpeedWhileRunning) {
    for (const sim::Speed speed : {sim::Speed::X1, sim::Speed::X2, sim::Speed::X4}) {
        SCOPED_TRACE(int(speed));
        level::LevelBuilder b = run_level();
        b.start_speed = speed;
        play(b);
        for (int i = 0; i < 30; ++i) frame(FRAME);
        const engine::Canvas& lines = scene().speed_lines()->canvas();
        EXPECT_EQ(lines.empty(), speed == sim::Speed::X1);
        if (speed != sim::Speed::X1) {
            // Kept as a copy, because the next frame redraws the canvas and the old bounds are
            // needed for the comparison.
            const engine::Rect2 a = lines.bounds();
            EXPECT_GE(a.position.y, 59.0f);
            // The lines have to stay between y 60 and y 600, with 1 px of tolerance at both ends.
            EXPECT_LE(a.end().y, 720 - 120 + 1.0f);
            frame(FRAME);
            const engine::Rect2 next = scene().speed_lines()->canvas().bounds();
            // Only the vertical extent is compared, so the lines are free to move sideways from
            // frame to frame.
            EXPECT_EQ(next.position.y, a.position.y);  // the same rows
            EXPECT_EQ(next.size.y, a.size.y);
        }
        stop();
    }
}

TEST_F(RenderFeed, TheTwinWearsThePlayersColoursSwappedAndBothHideInDeath) {
    level::LevelBuilder b = run_level(1400);
    b.portal_full(200, LevelData::P_DUAL_ON, 96);
    play(b);
    while (!scene().sim().twin()) frame(FRAME);
    // The loop stops as soon as the simulation has a twin. One more frame gives the twin's view
    // time to show itself and to collect trail points.
    frame(FRAME);
    const render::PlayerView& player = *scene().player();
    const render::PlayerView& twin = *scene().twin_view();
    EXPECT_TRUE(twin.visible);
    EXPECT_EQ(twin.primary(), player.secondary());
    EXPECT_EQ(twin.secondary(), player.primary());
    EXPECT_FALSE(twin.trail_points().empty());
    ASSERT_TRUE(run_until(S::DYING));
    EXPECT_FALSE(player.visible);
    EXPECT_FALSE(twin.visible);
    ASSERT_TRUE(run_until(S::READY));
    // The views are checked after a frame of the new attempt, in which the simulation has no twin
    // any more.
    frame(FRAME);
    EXPECT_FALSE(twin.visible);
    EXPECT_TRUE(twin.trail_points().empty());  // a twin trail without a twin is cleared
}

// ---- hints -------------------------------------------------------------------------------------------

/// The death run with two tap hints: one passed before the spike (x 600) and one behind it (x 1500),
/// which no attempt passes.
level::LevelBuilder hint_level() {
    // The two hints have different kinds, so the set of kinds that attempt_shows returns tells
    // which of them was on screen.
    level::LevelBuilder b = run_level(1400);
    b.meta["hints"] = Json::array({{{"tick", 216}, {"kind", "tap"}, {"x", 600}, {"y", 0}},
                                   {{"tick", 400}, {"kind", "hold"}, {"x", 1500}, {"y", 0}}});
    return b;
}

class Hints : public RenderFeed {
protected:
    /// Frames of one attempt until the death; the kinds of the hints shown on the way.
    std::set<std::string> attempt_shows() {
        std::set<std::string> kinds;
        // The loop ends only with a death, so the level needs a spike that the figure runs into.
        while (scene().state() != S::DYING) {
            frame(FRAME);
            for (const render::OverlayHint& h : scene().overlay()->hints) kinds.insert(h.kind);
        }
        // Leaves the scene ready for the next attempt, so calls can follow one another and each
        // covers exactly one attempt.
        run_until(S::READY);
        return kinds;
    }
    bool learned(size_t i) {
        const core::LevelRecord* rec = services().progress.find_level("feed_run");
        // Learned hints are stored under their index in the level's list, written as a string. A
        // level without a record counts as nothing learned.
        return rec && json_get(rec->hints_learned, std::to_string(i)) != nullptr;
    }
};

// A pass is counted once per attempt, however long the figure runs on behind the hint, and the
// second pass makes the hint learned. From then on it no longer shows.
TEST_F(Hints, AHintIsLearnedByPassingItInTwoAttemptsOutsidePractice) {
    play(hint_level());
    while (scene().sim().x < 900) frame(FRAME);
    for (int i = 0; i < 60; ++i) frame(FRAME);  // long past it in the same attempt
    EXPECT_EQ(scene().hint_passes(0), 1);
    EXPECT_FALSE(learned(0));
    ASSERT_TRUE(run_until(S::READY));
    EXPECT_TRUE(attempt_shows().count("tap"));  // not learned yet: it shows in the second attempt
    EXPECT_EQ(scene().hint_passes(0), 2);
    EXPECT_TRUE(learned(0));
    EXPECT_FALSE(learned(1));
    EXPECT_FALSE(attempt_shows().count("tap"));  // learned: hidden
    stop();

    // Practice respawns pass the hint again, and learn nothing.
    play(hint_level(), true);
    for (int i = 0; i < 3; ++i) attempt_shows();
    // Two passes would be enough outside practice, so here it is practice alone that keeps the
    // hint from being learned.
    EXPECT_GE(scene().hint_passes(0), 2);
    EXPECT_FALSE(learned(0));
}

TEST_F(Hints, UnlearnedHintsHideFromTheFifthAttemptOutsidePractice) {
    for (const bool practice : {false, true}) {
        SCOPED_TRACE(practice);
        play(hint_level(), practice);
        for (int attempt = 1; attempt <= 6; ++attempt) {
            SCOPED_TRACE(attempt);
            const std::set<std::string> kinds = attempt_shows();
            // The hold hint stands behind the spike and is never learned, so only the attempt
            // count can hide it: it shows in attempts 1 to 4 and is gone in 5 and 6. The tap hint
            // would not do, as it is learned after two attempts.
            EXPECT_EQ(kinds.count("hold") == 1, practice || attempt < 5);
        }
        stop();
    }
}

TEST_F(Hints, NoHintShowsOrIsLearnedWithTheSettingOffOrWithoutTheOverlay) {
    for (const bool nohud : {false, true}) {
        SCOPED_TRACE(nohud);
        boot(nohud ? std::vector<std::string>{"--nohud"} : std::vector<std::string>{});
        if (!nohud) services().settings.set_value("hints", false, false);
        level::LevelBuilder b = hint_level();
        put_level("feed_run", b);
        enter("feed_run");
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(attempt_shows().empty());
        // Without hints on screen the passes are not counted either, so a player does not learn a
        // hint that was never shown.
        EXPECT_EQ(scene().hint_passes(0), 0);
        EXPECT_FALSE(learned(0));
        stop();
    }
}

TEST_F(Hints, EachKindDrawsItsSixteenPointArc) {
    // Hints far ahead at tick 0 show at full strength from the start.
    level::LevelBuilder b = run_level();
    Json hints = Json::array();
    for (const char* kind : {"tap", "hold", "ball", "wave", "spin"}) {
        hints.push_back({{"tick", 0}, {"kind", kind}, {"x", 5000}, {"y", 100}, {"spd", 1}});
    }
    b.meta["hints"] = hints;
    play(b);
    frame(FRAME);
    const std::vector<render::OverlayHint>& shown = scene().overlay()->hints;
    ASSERT_EQ(shown.size(), 5u);
    // Arc points are in drawing coordinates with y downwards, and the hints sit at height 100.
    // Negating y and taking off 100 gives the height above the hint, so the first point, at y
    // -100, comes out as 0.
    const auto height = [](const render::OverlayHint& h, size_t k) { return -h.arc[k].y - 100.0; };
    for (const render::OverlayHint& h : shown) {
        SCOPED_TRACE(h.kind);
        EXPECT_EQ(h.alpha, 1.0);
        EXPECT_EQ(h.pos, (engine::Vec2{5000, -100 + 32}));
        // A spin has no arc, and the loop must move on here because the checks below read the
        // first and last points, which an empty vector does not have.
        if (h.kind == "spin") {
            EXPECT_TRUE(h.arc.empty());
            continue;
        }
        ASSERT_EQ(h.arc.size(), 16u);
        EXPECT_EQ(h.arc.front(), (engine::Vec2{5000, -100}));
        if (h.kind == "tap" || h.kind == "hold") {
            // A jump at speed 1: up to about 139 px and nearly down again after 0.42 s.
            double top = 0;
            for (size_t k = 0; k < 16; ++k) top = std::max(top, height(h, k));
            EXPECT_NEAR(top, 139.0, 2.0);
            EXPECT_NEAR(height(h, 15), 15.2, 0.2);
            // At speed 1 the figure covers 664.7 px per second, so 0.42 s of jump ends about 279
            // px further right.
            EXPECT_NEAR(h.arc.back().x, 5000 + 664.7 * 0.42, 0.1);
        } else if (h.kind == "ball") {
            EXPECT_NEAR(height(h, 15), 512 - 64, 0.01);  // held at the corridor's ceiling
            // The point before the last is still below the ceiling, so the ball's arc is shown
            // rising and is cut only at its end.
            EXPECT_LT(height(h, 14), 448.0);
        } else {
            // A zigzag 96 px high over 192 px.
            EXPECT_NEAR(height(h, 4), 96.0, 0.01);
            // Eight points cover 192 px, 24 px each. The wave climbs 96 px over the first four, is
            // back down at the eighth and at its top again at the twelfth.
            EXPECT_NEAR(height(h, 8), 0.0, 0.01);
            EXPECT_NEAR(height(h, 12), 96.0, 0.01);
            EXPECT_NEAR(h.arc[8].x - h.arc[0].x, 192.0, 0.01);
        }
    }
}

TEST_F(Hints, BadHintsAreDroppedWithOneWarningAndSpeedsAreClamped) {
    level::LevelBuilder b = run_level();
    // The first five entries are dropped: two are no objects, one has a text as its tick, one has
    // no tick and one has a null y. The last three are kept, because a bad speed or kind is mended
    // and does not cost the hint its place.
    b.meta["hints"] = Json::array({5,
                                   "tap",
                                   {{"tick", "soon"}, {"x", 1}, {"y", 1}},
                                   {{"x", 1}, {"y", 1}},
                                   {{"tick", 1}, {"x", 1}, {"y", nullptr}},
                                   {{"tick", 1}, {"x", 1}, {"y", 1}, {"spd", 9}},
                                   {{"tick", 1}, {"x", 1}, {"y", 1}, {"spd", -3}, {"kind", 7}},
                                   {{"tick", 1}, {"x", 1}, {"y", 1}, {"spd", "fast"}, {"kind", "ball"}}});
    boot();
    put_level("feed_run", b);
    // Capturing starts just before the level is entered, since the warning about dropped hints is
    // logged while entering it.
    LogCapture log;
    enter("feed_run");
    const std::vector<LevelHint>& hints = scene().hints();
    ASSERT_EQ(hints.size(), 3u);
    // A speed of 9 is clamped to 4 and one of -3 to 0, while a speed that is no number becomes 1.
    // A missing kind or one that is no string becomes a tap.
    EXPECT_EQ(hints[0].spd, 4);
    EXPECT_EQ(hints[1].spd, 0);
    EXPECT_EQ(hints[2].spd, 1);
    EXPECT_EQ(hints[0].kind, "tap");
    EXPECT_EQ(hints[1].kind, "tap");
    EXPECT_EQ(hints[2].kind, "ball");
    EXPECT_TRUE(log.contains("PlayScene: 5 hints of feed_run dropped")) << log.text();
}

}  // namespace
}  // namespace quenlark::play
