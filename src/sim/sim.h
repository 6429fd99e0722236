#pragma once

#include "sim/level_data.h"
#include "sim/obj_window.h"
#include "sim/tune.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace quenlark::sim {

/// An owning pointer that copies what it points to, so that snapshots and simulations holding their
/// dual twin stay plain values.
template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    explicit DeepPtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
    DeepPtr(const DeepPtr& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    DeepPtr& operator=(const DeepPtr& o) {
        if (this == &o) return *this;
        if (p_ && o.p_) {
            *p_ = *o.p_;  // reuses the storage already held
        } else {
            p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        }
        return *this;
    }
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(DeepPtr&&) noexcept = default;
    ~DeepPtr() = default;

    T* get() const { return p_.get(); }
    T& operator*() const { return *p_; }
    T* operator->() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(std::unique_ptr<T> p = nullptr) { p_ = std::move(p); }

private:
    std::unique_ptr<T> p_;
};

/// Everything needed to continue a run, for practice checkpoints and restart points. In memory only;
/// `ceil_y` may be infinite. A snapshot fits only a simulation of the same level.
struct SimSnapshot {
    int64_t tick = 0;
    double x = 0.0, y = 0.0, vy = 0.0, vx = 0.0;
    int32_t seg = 0;
    Speed spd = Speed::X1;
    Mode mode = Mode::CUBE;
    int32_t gs = 1;
    bool on_ground = true;
    int32_t coyote = 0;
    bool held = false;
    bool unspent = false;
    int32_t buf = 0;
    double floor_y = 0.0;
    double ceil_y = std::numeric_limits<double>::infinity();
    int32_t jumps = 0;
    int32_t flips = 0;
    double rot = 0.0;
    std::vector<uint8_t> used;
    int32_t win_next = 0;
    std::vector<int32_t> win_idx;
    bool mini = false;
    int32_t boost = 0;
    bool dash = false;
    double dash_k = 0.0;
    bool mirror = false;
    bool dual = false;
    DeepPtr<SimSnapshot> twin;  ///< the dual twin's own snapshot, while a twin exists
};

/// The deterministic player simulation: one figure through one level in ticks of Tune::DT, one input
/// per tick. Play, route playback, the chart builder's probes and the validator all step it, so the
/// same level and inputs give the same state bit for bit: 64-bit doubles in a fixed order of
/// operations, no clock, no file, no randomness. Positions in px (x along the run, y up), speeds in
/// px/s, rotation in degrees.
///
/// Fields are public for the play scene, the renderers and the tools to read; only the owner's
/// configuration (`tap_buffer`, `coyote_ticks`, `orb_half`) is meant to be written from outside.
class Sim {
public:
    enum class EV : int32_t {
        JUMP = 1,
        LAND = 2,
        ORB = 3,
        PAD = 4,
        PORTAL = 5,
        SPEED = 6,
        FLIP = 7,
        DEATH = 8,
        FINISH = 9,
        COIN = 10,
        TELEPORT = 11
    };
    /// Death causes: a hazard, the inner box inside a solid, a pit, leaving the field vertically.
    enum class DC : int32_t { NONE = 0, SPIKE = 1, BLOCK = 2, PIT = 3, OUT = 4 };

    /// One event: its type, the tick it happened in, and its subject (an object index, the new Speed
    /// for SPEED, -1 when there is none).
    struct Event {
        EV type = EV::JUMP;
        int32_t tick = 0;
        int32_t subject = -1;
        bool operator==(const Event&) const = default;
    };

    /// A simulation without a level; `setup` gives it one.
    Sim() = default;
    /// Binds the level (which must outlive the simulation) and resets.
    explicit Sim(const LevelData* level);

    /// Binds a level, makes a new object window over it and resets.
    void setup(const LevelData* level);
    /// Starts the run over at the level's start; the configuration is kept.
    void reset();
    /// One tick. hold: the input is down at the end of the tick; press: a new press began during it.
    /// Does nothing once dead or finished.
    void step(bool hold, bool press);
    /// The events since the last call, in order; the list starts empty again. The list handed out
    /// stays valid until the next call: the two lists trade places, so draining every tick allocates
    /// nothing once they have grown.
    const std::vector<Event>& take_events();
    SimSnapshot snapshot() const;
    /// Continues from a snapshot; false, and nothing changed, when it does not fit this level.
    bool restore(const SimSnapshot& snap);
    /// Assist on: the longer coyote time and the wider orb reach; passed on to a twin.
    void set_assist(bool on);
    /// Bit k set when a coin of slot k has been collected, by this figure or its twin.
    uint32_t coins_mask() const;
    /// Progress 0..100 of x through the level.
    double percent() const;
    /// A digest of the state, the same on every platform for the same state.
    uint64_t state_hash() const;

    const LevelData* level() const { return level_; }
    const ObjWindow& win() const { return win_; }
    /// The dual twin, or null when there is none. Its events go to its own list, which the owner
    /// drains with the twin's `take_events`; the twin is stepped only by this simulation.
    const Sim* twin() const { return has_twin_ ? twin_.get() : nullptr; }
    Sim* twin() { return has_twin_ ? twin_.get() : nullptr; }
    bool is_twin() const { return is_twin_; }

    // Configuration, kept across reset and restore.
    int32_t tap_buffer = Tune::TAP_BUFFER_DEFAULT;  ///< ticks an unconsumed press survives release
    int32_t coyote_ticks = Tune::COYOTE;            ///< ticks after leaving ground that still allow an action
    double orb_half = Tune::ORB_HIT / 2.0;          ///< px, half of the orb reach

    // Run state.
    int64_t tick = 0;         ///< ticks since reset; tick * DT is the level time
    double x = 0.0, y = 0.0;  ///< centre of the player's box
    double vx = 0.0;          ///< run speed
    double vy = 0.0;          ///< vertical speed, up positive
    int32_t seg = 0;          ///< current speed segment
    Speed spd = Speed::X1;
    Mode mode = Mode::CUBE;
    int32_t gs = 1;  ///< gravity sign: 1 down, -1 up
    bool on_ground = true;
    int32_t coyote = 0;                                       ///< coyote ticks left
    bool held = false;                                        ///< input down during the last tick
    bool unspent = false;                                     ///< a press no action has used yet
    int32_t buf = 0;                                          ///< released ticks left in which `unspent` survives
    double floor_y = 0.0;                                     ///< the corridor's floor; 0 without a corridor
    double ceil_y = std::numeric_limits<double>::infinity();  ///< the corridor's ceiling
    bool dead = false;
    bool finished = false;
    DC death_cause = DC::NONE;
    int32_t death_obj = -1;                             ///< object that killed, -1 for none
    int32_t jumps = 0;                                  ///< actions: jumps, flips, spider jumps, orbs
    int32_t flips = 0;                                  ///< gravity reversals
    double rot = 0.0;                                   ///< drawn rotation, degrees, counter-clockwise
    double prev_x = 0.0, prev_y = 0.0, prev_rot = 0.0;  ///< before the last step, for drawing between ticks
    std::vector<uint8_t> used;                          ///< per object: 1 once an orb, pad, portal or coin has acted
    bool mini = false;
    double half = Tune::HALF_OUT;    ///< half side of the outer box
    double half_in = Tune::HALF_IN;  ///< half side of the inner box
    int32_t boost = 0;               ///< robot boost ticks left
    bool dash = false;
    double dash_k = 0.0;  ///< dash slope: vertical over horizontal speed
    bool mirror = false;  ///< the drawing is mirrored; the simulation never reads it
    bool dual = false;
    std::vector<Event> events;

private:
    static constexpr size_t EVENTS_RESERVED = 64;
    std::vector<Event> taken_;  ///< what take_events handed out last

    void emit(EV type, int32_t subject);
    void die(DC cause, int32_t obj);
    void consume_press();
    void set_box();
    void set_corridor(Mode m, double floor);
    bool able_to_act() const { return on_ground || coyote > 0; }
    bool orb_in_reach(int32_t i) const;
    bool orb_ready() const;
    bool hazard_hits(int32_t i, double bx0, double by0, double bx1, double by1) const;

    void latch(bool hold, bool press);
    void advance_x();
    bool move_vertical();
    bool bounds();
    bool object_pass();
    void resolve(double half_before);
    bool inner_box();
    void spin();
    bool orb_effect(int32_t i);
    bool pad_effect(int32_t i);
    void portal_effect(int32_t i);
    void mode_change(Mode m, double floor);
    bool spider_teleport(int32_t obj);
    void spawn_twin();
    void make_twin(const SimSnapshot& s);
    void drop_twin();
    bool fits(const SimSnapshot& snap) const;

    const LevelData* level_ = nullptr;
    ObjWindow win_;
    DeepPtr<Sim> twin_;  // kept allocated once made, so later dual sections reuse it
    bool has_twin_ = false;
    bool is_twin_ = false;
    bool tp_ = false;          // a teleport happened during this tick's object pass
    bool spawn_twin_ = false;  // a dual-on portal asks for a twin at the end of the tick
    // What the object pass found for the landing and ceiling resolution of the same tick.
    int32_t gs0_ = 1;  // gravity when the pass began
    bool has_land_ = false;
    bool has_ceil_ = false;
    double land_at_ = 0.0;  // the surface to land on
    double ceil_at_ = 0.0;  // the surface that stops the figure's head
};

using SimEvent = Sim::Event;

}  // namespace quenlark::sim
