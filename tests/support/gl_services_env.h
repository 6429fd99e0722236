#pragma once

#include "engine/gfx/render_backend.h"
#include "engine/window.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenlark::test {

/// The headless game of `ServicesTest` beside a hidden OpenGL window (Xvfb in CI) and its backend,
/// for pictures compared with golden images. Skipped where no OpenGL 3.3 context opens; a fixture
/// that adds to `SetUp` returns when `IsSkipped()`.
class GlServicesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::WindowConfig config;
        config.hidden = true;
        config.vsync = false;
        auto opened = engine::open_gl_window(config);
        if (!opened.ok) GTEST_SKIP() << "no OpenGL 3.3 context (no display?)";
        window_ = std::move(opened.value);
        backend_ = engine::make_gl_backend(*window_);
        start({});
    }
    void TearDown() override {
        backend_.reset();
        window_.reset();
        ServicesTest::TearDown();
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::RenderBackend> backend_;
};

}  // namespace quenlark::test
