#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quenlark::core {

/// A small typed notification list: receivers are called at once, in connection order. Stands in for
/// the engine's signals in services that must not depend on the scene tree; a receiver that dies
/// before the service disconnects itself with the id it got.
template <class... Args>
class Observers {
public:
    using Id = uint64_t;

    Id connect(std::function<void(Args...)> fn) {
        const Id id = ++last_id_;
        receivers_.push_back({id, std::move(fn)});
        return id;
    }

    void disconnect(Id id) {
        for (size_t i = 0; i < receivers_.size(); ++i) {
            if (receivers_[i].first == id) {
                receivers_.erase(receivers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    bool has_receivers() const { return !receivers_.empty(); }

    /// Receivers connected or disconnected during the emission take effect from the next one.
    void emit(const Args&... args) const {
        const std::vector<std::pair<Id, std::function<void(Args...)>>> snapshot = receivers_;
        for (const auto& r : snapshot) r.second(args...);
    }

private:
    Id last_id_ = 0;
    std::vector<std::pair<Id, std::function<void(Args...)>>> receivers_;
};

}  // namespace quenlark::core
