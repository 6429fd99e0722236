/*
 * Compares two level models through gtest expectations: first the stored fields one by one, then
 * the trigger tracks by sampling both at the same times and comparing the answers. The checks are
 * non-fatal, so one call reports the differences it meets instead of stopping at the first.
 * Floating-point values are compared exactly, which suits two models that should hold identical
 * numbers, not ones that are merely close.
 */
#pragma once

#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <set>

namespace quenlark::level {

// Two level models hold the same level: every array field equal, and the two trigger tracks giving
// the same answers for every channel and group from before the first record to `t_end`.
inline void expect_same_level(const sim::LevelData& a, const sim::LevelData& b, double t_end) {
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.title_key, b.title_key);
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.start_x, b.start_x);
    EXPECT_EQ(a.finish_x, b.finish_x);
    EXPECT_EQ(a.start_mode, b.start_mode);
    EXPECT_EQ(a.start_grav, b.start_grav);
    EXPECT_EQ(a.start_floor, b.start_floor);
    EXPECT_EQ(a.start_mini, b.start_mini);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.sub, b.sub);
    EXPECT_EQ(a.x0, b.x0);
    EXPECT_EQ(a.y0, b.y0);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.aux, b.aux);
    EXPECT_EQ(a.vis_of, b.vis_of);
    EXPECT_EQ(a.speed_x, b.speed_x);
    EXPECT_EQ(a.speed_id, b.speed_id);
    EXPECT_EQ(a.gaps, b.gaps);
    EXPECT_EQ(a.vis_type, b.vis_type);
    EXPECT_EQ(a.vis_x, b.vis_x);
    EXPECT_EQ(a.vis_y, b.vis_y);
    EXPECT_EQ(a.vis_w, b.vis_w);
    EXPECT_EQ(a.vis_h, b.vis_h);
    EXPECT_EQ(a.vis_rot, b.vis_rot);
    EXPECT_EQ(a.vis_param, b.vis_param);
    EXPECT_EQ(a.vis_ch, b.vis_ch);
    EXPECT_EQ(a.vis_grp, b.vis_grp);
    // The group ids sampled further down are taken from `a` alone; this check is what ties them to
    // `b`.
    EXPECT_EQ(a.group_sets, b.group_sets);
    EXPECT_EQ(a.ch_init, b.ch_init);
    EXPECT_EQ(a.deco_sprites, b.deco_sprites);
    EXPECT_EQ(a.deco_layer, b.deco_layer);
    EXPECT_EQ(a.deco_sprite, b.deco_sprite);
    EXPECT_EQ(a.deco_x, b.deco_x);
    EXPECT_EQ(a.deco_y, b.deco_y);
    EXPECT_EQ(a.deco_sx, b.deco_sx);
    EXPECT_EQ(a.deco_sy, b.deco_sy);
    EXPECT_EQ(a.deco_rot, b.deco_rot);
    EXPECT_EQ(a.deco_ch, b.deco_ch);
    EXPECT_EQ(a.deco_blend, b.deco_blend);
    EXPECT_EQ(a.deco_grp, b.deco_grp);
    EXPECT_EQ(a.deco_alpha, b.deco_alpha);
    EXPECT_EQ(a.meta, b.meta);
    EXPECT_EQ(a.decoys(), b.decoys());
    EXPECT_EQ(a.decoy_group(), b.decoy_group());

    const sim::TriggerTrack& ta = a.triggers;
    const sim::TriggerTrack& tb = b.triggers;
    EXPECT_EQ(ta.count(), tb.count());
    EXPECT_EQ(ta.names(), tb.names());
    EXPECT_EQ(ta.init(), tb.init());
    // A set, so a group that appears in several group sets is sampled once per time step.
    std::set<int32_t> groups;
    for (const auto& set : a.group_sets) groups.insert(set.begin(), set.end());
    // Both tracks get the same base colour for a pulse, so a difference in the result comes from
    // the tracks.
    const Color grey(0.5f, 0.5f, 0.5f);
    // 1/32 and -0.5 are exact in binary, so the steps add up without rounding and t = 0 is hit
    // exactly. With `t_end` = 1 the loop takes 49 samples, the last at 1 itself.
    for (double t = -0.5; t <= t_end; t += 1.0 / 32) {
        // Adds the sample time to a failure message, which otherwise shows only the two differing
        // values.
        SCOPED_TRACE(t);
        for (int ch = 0; ch < static_cast<int>(ta.names().size()); ++ch) {
            EXPECT_EQ(ta.channel_color(ch, t), tb.channel_color(ch, t));
        }
        for (int32_t g : groups) {
            EXPECT_EQ(ta.group_pulse(g, grey, t), tb.group_pulse(g, grey, t));
            EXPECT_EQ(ta.group_offset(g, t), tb.group_offset(g, t));
            EXPECT_EQ(ta.group_rotation(g, t).angle, tb.group_rotation(g, t).angle);
            EXPECT_EQ(ta.group_rotation(g, t).pivot, tb.group_rotation(g, t).pivot);
            EXPECT_EQ(ta.group_alpha(g, t), tb.group_alpha(g, t));
            EXPECT_EQ(ta.group_visible(g, t), tb.group_visible(g, t));
        }
        EXPECT_EQ(ta.camera(t), tb.camera(t));
        EXPECT_EQ(ta.shake(t), tb.shake(t));
        EXPECT_EQ(ta.screen_fx(t), tb.screen_fx(t));
        EXPECT_EQ(ta.lens(t), tb.lens(t));
        EXPECT_EQ(ta.lens_breath(t), tb.lens_breath(t));
    }
}

}  // namespace quenlark::level
