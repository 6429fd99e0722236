#pragma once

#include "engine/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quenlark::engine {

namespace detail {
class SlotListBase {
public:
    virtual ~SlotListBase() = default;
    virtual void disconnect(uint64_t id) = 0;
    virtual bool is_connected(uint64_t id) const = 0;
};
}  // namespace detail

/// Names one connection of a signal. Copyable; does not keep the signal alive and does not
/// disconnect by itself (see ScopedConnection).
class Connection {
public:
    Connection() = default;
    void disconnect();
    /// False once disconnected, once the receiver node is gone, or once the signal is gone.
    bool is_connected() const;

private:
    template <class... Args>
    friend class Signal;
    Connection(std::weak_ptr<detail::SlotListBase> list, uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<detail::SlotListBase> list_;
    uint64_t id_ = 0;
};

/// Disconnects when dropped: for receivers that are not nodes.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection_(std::move(c)) {}  // NOLINT: wraps by design
    ~ScopedConnection() { connection_.disconnect(); }
    ScopedConnection(ScopedConnection&& o) noexcept : connection_(std::exchange(o.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            connection_.disconnect();
            connection_ = std::exchange(o.connection_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    bool is_connected() const { return connection_.is_connected(); }
    void disconnect() { connection_.disconnect(); }

private:
    Connection connection_;
};

/// A typed signal. Slots run at once, in connection order. A slot connected with a receiver node is
/// never called after that node is destroyed. Slots connected during an emission first run at the
/// next one; slots disconnected during an emission are not called after that.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    /// The connection lives as long as the receiver; null receiver means none (see the other overload).
    Connection connect(Node* receiver, Slot slot) {
        return add(receiver ? receiver->handle() : NodeHandle{}, receiver != nullptr, std::move(slot));
    }
    /// A connection without a receiver node: keep the result (in a ScopedConnection) to end it.
    Connection connect(Slot slot) { return add({}, false, std::move(slot)); }

    void emit(const Args&... args) const {
        if (!list_) return;
        std::shared_ptr<List> keep = list_;  // a slot may destroy the object that owns this signal
        List& l = *keep;
        ++l.emitting;
        const size_t n = l.slots.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = l.slots[i];
            if (e.dead) continue;
            if (e.bound && !e.receiver.get()) {
                e.dead = true;
                l.has_dead = true;
                continue;
            }
            e.fn(args...);
        }
        --l.emitting;
        if (l.emitting == 0) l.settle();
    }

    /// At least one connection whose receiver (if any) still exists.
    bool has_receivers() const { return receiver_count() > 0; }
    int receiver_count() const {
        if (!list_) return 0;
        int count = 0;
        for (const Entry& e : list_->slots)
            if (e.live()) ++count;
        for (const Entry& e : list_->pending)
            if (e.live()) ++count;
        return count;
    }
    void disconnect_all() {
        if (!list_) return;
        for (Entry& e : list_->slots) e.dead = true;
        list_->pending.clear();
        list_->has_dead = true;
        if (list_->emitting == 0) list_->settle();
    }

private:
    struct Entry {
        uint64_t id = 0;
        NodeHandle receiver;
        bool bound = false;
        bool dead = false;
        Slot fn;
        bool live() const { return !dead && (!bound || receiver.get() != nullptr); }
    };

    struct List final : detail::SlotListBase {
        std::vector<Entry> slots;
        std::vector<Entry> pending;  // connected during an emission
        uint64_t next_id = 1;
        int emitting = 0;
        bool has_dead = false;

        void settle() {
            if (has_dead) {
                std::erase_if(slots, [](const Entry& e) { return !e.live(); });
                has_dead = false;
            }
            for (Entry& e : pending) slots.push_back(std::move(e));
            pending.clear();
        }
        void disconnect(uint64_t id) override {
            for (Entry& e : slots)
                if (e.id == id) e.dead = true;
            std::erase_if(pending, [id](const Entry& e) { return e.id == id; });
            has_dead = true;
            if (emitting == 0) settle();
        }
        bool is_connected(uint64_t id) const override {
            for (const Entry& e : slots)
                if (e.id == id) return e.live();
            for (const Entry& e : pending)
                if (e.id == id) return e.live();
            return false;
        }
    };

    Connection add(NodeHandle receiver, bool bound, Slot slot) {
        if (!slot) return {};
        if (!list_) list_ = std::make_shared<List>();
        List& l = *list_;
        Entry e{l.next_id++, receiver, bound, false, std::move(slot)};
        const uint64_t id = e.id;
        if (l.emitting > 0) {
            l.pending.push_back(std::move(e));
        } else {
            // Drop connections of receivers that are gone, so a long-lived signal does not collect them.
            std::erase_if(l.slots, [](const Entry& old) { return !old.live(); });
            l.slots.push_back(std::move(e));
        }
        return Connection(list_, id);
    }

    // Shared with a running emission (and weakly with Connections): a slot may destroy the signal.
    std::shared_ptr<List> list_;
};

}  // namespace quenlark::engine
