/*
 * Keeps one runtime for the process, starting with a form that does nothing, so get() has an
 * object to refer to from the first call.
 */
#include "engine/platform/android_runtime.h"

namespace quenlark::engine {
namespace {

class NullAndroidRuntime final : public AndroidRuntime {
public:
    bool available() const override { return false; }
    bool has_activity() const override { return false; }
    // The work is dropped, not run on the calling thread instead.
    void run_on_ui_thread(std::function<void()>) override {}
    void set_preferred_refresh_rate(int) override {}
};

std::unique_ptr<AndroidRuntime>& installed() {
    static std::unique_ptr<AndroidRuntime> runtime = AndroidRuntime::make_null();
    return runtime;
}

}  // namespace

std::unique_ptr<AndroidRuntime> AndroidRuntime::make_null() { return std::make_unique<NullAndroidRuntime>(); }

AndroidRuntime& AndroidRuntime::get() { return *installed(); }

void AndroidRuntime::install(std::unique_ptr<AndroidRuntime> runtime) {
    // The previous runtime is destroyed here, so references from an earlier get() end with it.
    installed() = runtime ? std::move(runtime) : make_null();
}

}  // namespace quenlark::engine
