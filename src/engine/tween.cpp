/*
 * Runs timed sequences of steps in whole microseconds. TweenRef is a handle that looks its Tween
 * up in the TweenSet by slot index and generation, so a handle to a removed tween finds nothing.
 * Builder calls append tweeners to steps; TweenSet::process then advances the tweens that may run
 * and afterwards sweeps out the ended, killed and orphaned ones. Killing just sets a flag and the
 * memory is released in that sweep, so a callback can kill the very tween that is running it.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

double ease(Curve curve, double t) {
    // Exact ends whatever the rounding inside a curve, so a tween lands on its target.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    const double u = 1.0 - t;
    switch (curve) {
        case Curve::LINEAR: return t;
        case Curve::QUAD_IN: return t * t;
        case Curve::QUAD_OUT: return 1.0 - u * u;
        case Curve::CUBIC_IN: return t * t * t;
        case Curve::CUBIC_OUT: return 1.0 - u * u * u;
        case Curve::BACK_OUT: {
            // The classic overshoot constant: the curve peaks about 10 % past the end near t = 0.6.
            constexpr double S = 1.70158;
            const double v = t - 1.0;
            // At t = 0.5, v is -0.5 and the result is 1 - 0.338 + 0.425 = 1.088, already past the
            // end.
            return 1.0 + (S + 1.0) * v * v * v + S * v * v;
        }
    }
    return t;
}

namespace detail {
int64_t seconds_to_us(double seconds) {
    if (!(seconds > 0.0)) return 0;  // negative and NaN durations are instant
    // The cap keeps infinity and huge values within int64_t: 1e9 s becomes 1e15 us.
    return std::llround(std::min(seconds, 1e9) * 1e6);
}
}  // namespace detail

struct Step {
    std::vector<std::unique_ptr<detail::Tweener>> tweeners;
    int64_t duration_us = 0;
};

class Tween {
public:
    NodeHandle owner;
    bool bound = false;
    bool run_while_paused = false;
    bool parallel_mode = false;
    bool join_next = false;   // parallel(): the next tweener joins the last step
    bool split_next = false;  // chain(): the next tweener starts a step even in parallel mode
    bool killed = false;
    bool finished = false;

    // A tweener may join the last step only while that step has not started, since one added later
    // would miss its start() call; otherwise it opens a new step. Both one-shot flags are spent
    // here, whichever way it goes.
    void append(std::unique_ptr<detail::Tweener> t) {
        const bool join = (join_next || (parallel_mode && !split_next)) && !steps.empty() &&
                          !(steps.size() - 1 < current || (steps.size() - 1 == current && started));
        join_next = false;
        split_next = false;
        if (!join) steps.emplace_back();
        Step& s = steps.back();
        // The step lasts as long as its longest tweener: 0.2 s joined with 0.5 s gives 500000 us.
        s.duration_us = std::max(s.duration_us, t->duration_us);
        s.tweeners.push_back(std::move(t));
    }

    // Spends dt_us across as many steps as it covers. With two steps of 100000 us and a dt of
    // 150000, the first finishes and the second starts and updates at 0.5 in the same call. Steps
    // of zero length complete even on a dt of 0.
    void advance(int64_t dt_us) {
        int64_t budget = dt_us;
        while (!killed) {
            if (current >= steps.size()) {
                finished = true;
                return;
            }
            if (!started) {
                started = true;
                elapsed_us = 0;
                // By index: a callback may append steps to this tween.
                for (size_t i = 0; i < steps[current].tweeners.size() && !killed; ++i)
                    steps[current].tweeners[i]->start();
                if (killed) return;
            }
            const int64_t need = steps[current].duration_us - elapsed_us;
            if (budget < need) {
                elapsed_us += budget;
                for (size_t i = 0; i < steps[current].tweeners.size() && !killed; ++i) {
                    // The tweener lives on the heap, so this reference survives a callback that
                    // grows the steps or tweeners vectors.
                    detail::Tweener& tw = *steps[current].tweeners[i];
                    if (tw.done) continue;
                    // A shorter tweener ends before its step does. This test also keeps a zero
                    // duration out of the division below.
                    if (elapsed_us >= tw.duration_us) {
                        tw.done = true;
                        tw.finish();
                    } else {
                        tw.update(double(elapsed_us) / double(tw.duration_us));
                    }
                }
                return;
            }
            budget -= need;
            for (size_t i = 0; i < steps[current].tweeners.size() && !killed; ++i) {
                detail::Tweener& tw = *steps[current].tweeners[i];
                if (tw.done) continue;
                tw.done = true;
                tw.finish();
            }
            ++current;
            started = false;
        }
    }

private:
    std::vector<Step> steps;
    size_t current = 0;
    bool started = false;
    int64_t elapsed_us = 0;
};

Tween* TweenRef::get() const { return set_ ? set_->find(index_, generation_) : nullptr; }

void TweenRef::append(std::unique_ptr<detail::Tweener> tweener) {
    if (Tween* t = get()) t->append(std::move(tweener));
}

TweenRef& TweenRef::interval(double seconds) {
    auto t = std::make_unique<detail::Tweener>();
    t->duration_us = detail::seconds_to_us(seconds);
    append(std::move(t));
    return *this;
}

TweenRef& TweenRef::callback(std::function<void()> fn) {
    // An empty function is dropped without using up a pending parallel() or chain().
    if (!fn) return *this;
    auto t = std::make_unique<detail::CallbackTweener>();
    t->fn = std::move(fn);
    append(std::move(t));
    return *this;
}

TweenRef& TweenRef::parallel() {
    if (Tween* t = get()) t->join_next = true;
    return *this;
}

TweenRef& TweenRef::set_parallel(bool on) {
    if (Tween* t = get()) t->parallel_mode = on;
    return *this;
}

TweenRef& TweenRef::chain() {
    if (Tween* t = get()) t->split_next = true;
    return *this;
}

TweenRef& TweenRef::set_run_while_paused(bool on) {
    if (Tween* t = get()) t->run_while_paused = on;
    return *this;
}

void TweenRef::kill() {
    if (Tween* t = get()) t->killed = true;
}

bool TweenRef::is_running() const {
    const Tween* t = get();
    return t && !t->killed && !t->finished;
}

// Defined here because destroying the unique_ptr<Tween> members needs the complete Tween type.
TweenSet::TweenSet() = default;
TweenSet::~TweenSet() = default;

TweenRef TweenSet::create(Node* owner) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    auto tween = std::make_unique<Tween>();
    if (owner) {
        tween->owner = owner->handle();
        tween->bound = true;
    }
    slots_[index].tween = std::move(tween);
    active_.push_back(index);
    return TweenRef(this, index, slots_[index].generation);
}

Tween* TweenSet::find(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size() || slots_[index].generation != generation) return nullptr;
    return slots_[index].tween.get();
}

void TweenSet::process(int64_t dt_us, bool tree_paused) {
    // Tweens made while this runs start at the next phase.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = slots_[active_[i]].tween.get();
        if (!t || t->killed || t->finished) continue;
        if (t->bound) {
            const Node* owner = t->owner.get();
            if (!owner || owner->is_queued_for_deletion()) {
                t->killed = true;
                continue;
            }
            // Skipped tweens keep their elapsed time and resume later; run_while_paused does not
            // lift the need to be inside the tree.
            if (!owner->is_inside_tree() || (!t->run_while_paused && !owner->can_process())) continue;
        } else if (tree_paused && !t->run_while_paused) {
            continue;
        }
        t->advance(dt_us);
    }
    // Sweep, keeping creation order. Tweens whose owner is gone are dropped even when they did not run.
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        Tween* t = slots_[index].tween.get();
        const bool orphaned = t->bound && !t->owner.get();
        if (t->killed || t->finished || orphaned) {
            slots_[index].tween.reset();
            // A new generation makes old handles to this slot miss in find(). Zero is skipped on
            // wrap-around, so the generation of a default TweenRef never matches a slot.
            if (++slots_[index].generation == 0) slots_[index].generation = 1;
            free_.push_back(index);
        } else {
            // kept never passes i, so entries are compacted in place without overwriting unread
            // ones.
            active_[kept++] = index;
        }
    }
    active_.resize(kept);
}

}  // namespace quenlark::engine
