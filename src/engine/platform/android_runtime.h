#pragma once

#include <functional>
#include <memory>

namespace quenlark::engine {

/// The few things the game asks of the Android runtime: whether it is there, whether an activity is
/// current, running work on the interface thread, and the current activity's window's preferred
/// refresh rate. The desktop's form is not available and does nothing.
class AndroidRuntime {
public:
    virtual ~AndroidRuntime() = default;

    virtual bool available() const = 0;
    virtual bool has_activity() const = 0;
    /// Runs `fn` on the interface thread, later.
    virtual void run_on_ui_thread(std::function<void()> fn) = 0;
    /// On the interface thread only: the current activity's window's layout attributes get
    /// `preferredRefreshRate` = hz (0 leaves it to the system) and are written back.
    virtual void set_preferred_refresh_rate(int hz) = 0;

    static std::unique_ptr<AndroidRuntime> make_null();
    /// The process's runtime: the null one unless one was installed.
    static AndroidRuntime& get();
    /// Installs the runtime (the phone build at start, tests); empty goes back to the null one.
    static void install(std::unique_ptr<AndroidRuntime> runtime);
};

}  // namespace quenlark::engine
