#pragma once

#include "base/color.h"
#include "engine/geometry.h"
#include "engine/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quenlark::engine {

/// Easing curves: how a tweened value moves from its start (0) to its end (1) over time.
enum class Curve {
    LINEAR,
    QUAD_IN,   ///< slow start
    QUAD_OUT,  ///< slow end
    CUBIC_IN,
    CUBIC_OUT,
    BACK_OUT,  ///< overshoots the end by about 10 % and settles
};

/// The eased fraction at time fraction t (clamped to 0..1); 0 at t = 0 and exactly 1 at t = 1.
double ease(Curve curve, double t);

// Interpolation of the value types a tween can drive; k may leave 0..1 (overshoot).
inline float tween_lerp(float a, float b, double k) { return a + (b - a) * float(k); }
inline double tween_lerp(double a, double b, double k) { return a + (b - a) * k; }
inline Vec2 tween_lerp(Vec2 a, Vec2 b, double k) { return {tween_lerp(a.x, b.x, k), tween_lerp(a.y, b.y, k)}; }
inline Color tween_lerp(const Color& a, const Color& b, double k) { return a.lerp(b, float(k)); }

namespace detail {

struct Tweener {
    virtual ~Tweener() = default;
    virtual void start() {}
    virtual void update(double fraction) { (void)fraction; }
    virtual void finish() {}
    int64_t duration_us = 0;
    bool done = false;
};

template <class T>
struct PropertyTweener final : Tweener {
    T* target = nullptr;
    T from{};
    T to{};
    Curve curve = Curve::LINEAR;
    void start() override { from = *target; }
    void update(double f) override { *target = tween_lerp(from, to, ease(curve, f)); }
    void finish() override { *target = to; }
};

template <class T>
struct MethodTweener final : Tweener {
    std::function<void(T)> fn;
    T from{};
    T to{};
    Curve curve = Curve::LINEAR;
    void update(double f) override { fn(tween_lerp(from, to, ease(curve, f))); }
    void finish() override { fn(to); }
};

struct CallbackTweener final : Tweener {
    std::function<void()> fn;
    void start() override { fn(); }
};

int64_t seconds_to_us(double seconds);

}  // namespace detail

class Tween;
class TweenSet;

/// Builds and controls one tween. A tween is a sequence of steps; each property, method, interval
/// or callback starts a new step unless `parallel()` (for the next one) or `set_parallel()` (for
/// all that follow, until `chain()`) joins it to the last step. A step lasts as long as its longest
/// part. A property tween starts from the value the target holds when its step starts.
///
/// The tween starts at the tree's next tween phase and is removed when it ends or is killed; from
/// then on every call is a no-op. A TweenRef must not outlive the tree that made it.
class TweenRef {
public:
    TweenRef() = default;

    /// `target` must stay valid while the tween runs: normally a member of the owner node.
    template <class T>
    TweenRef& property(T* target, T to, double seconds, Curve curve = Curve::LINEAR) {
        if (!target) return *this;
        auto t = std::make_unique<detail::PropertyTweener<T>>();
        t->target = target;
        t->to = to;
        t->curve = curve;
        t->duration_us = detail::seconds_to_us(seconds);
        append(std::move(t));
        return *this;
    }
    /// Calls `fn` with values from `from` to `to` at every step of the tween.
    template <class T, class F>
    TweenRef& method(F&& fn, T from, T to, double seconds, Curve curve = Curve::LINEAR) {
        auto t = std::make_unique<detail::MethodTweener<T>>();
        t->fn = std::forward<F>(fn);
        t->from = from;
        t->to = to;
        t->curve = curve;
        t->duration_us = detail::seconds_to_us(seconds);
        append(std::move(t));
        return *this;
    }
    TweenRef& interval(double seconds);
    TweenRef& callback(std::function<void()> fn);
    TweenRef& parallel();
    TweenRef& set_parallel(bool on = true);
    TweenRef& chain();
    /// Keep running while the tree is paused (or the owner is paused).
    TweenRef& set_run_while_paused(bool on = true);

    /// Stops the tween where it is; nothing more of it runs.
    void kill();
    /// True from creation until the tween ends or is killed.
    bool is_running() const;

private:
    friend class TweenSet;
    TweenRef(TweenSet* set, uint32_t index, uint32_t generation) : set_(set), index_(index), generation_(generation) {}
    Tween* get() const;
    void append(std::unique_ptr<detail::Tweener> tweener);

    TweenSet* set_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// The tweens of one scene tree.
class TweenSet {
public:
    TweenSet();
    ~TweenSet();
    TweenSet(const TweenSet&) = delete;
    TweenSet& operator=(const TweenSet&) = delete;

    TweenRef create(Node* owner);
    /// Advances every tween that may run by dt_us; ended and killed tweens are removed.
    void process(int64_t dt_us, bool tree_paused);
    int count() const { return static_cast<int>(active_.size()); }

private:
    friend class TweenRef;
    struct Entry {
        std::unique_ptr<Tween> tween;
        uint32_t generation = 1;
    };
    Tween* find(uint32_t index, uint32_t generation) const;

    std::vector<Entry> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // creation order
};

}  // namespace quenlark::engine
