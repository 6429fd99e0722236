/*
 * Locks the weak slot list on each call, so a handle may outlive its signal.
 */
#include "engine/signal.h"

namespace quenlark::engine {

void Connection::disconnect() {
    if (auto list = list_.lock()) list->disconnect(id_);
    list_.reset();
}

bool Connection::is_connected() const {
    auto list = list_.lock();
    return list && list->is_connected(id_);
}

}  // namespace quenlark::engine
