#pragma once

#include "engine/node.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quenlark::core {

class Game;
class Settings;

/// Saves a phone's battery: after IDLE_AFTER_S without input outside a running level the frame rate
/// drops to IDLE_FPS until the next input. On a native phone it also picks the first start's quality
/// from the device, keeps the resolution in step with the quality and asks the panel for 60 Hz when
/// the frame cap is 60. Game adds it on phones (a phone's browser too); it runs while the tree is
/// paused.
class PhonePower final : public engine::Node {
public:
    static constexpr double IDLE_AFTER_S = 2.5;
    static constexpr int IDLE_FPS = 30;

    struct Device {
        std::string gpu;
        int cores = 0;
        int64_t memory_bytes = 0;
    };
    /// The engine's device queries and the window's adapter name, unless a test gives its own.
    using DeviceQuery = std::function<Device()>;

    static bool should_idle(bool in_level, bool level_paused, double since_input_s);
    /// The web frame divider while idle: n without a measured rate, else the larger of n and hz/30.
    static int idle_divider(int n, double hz);
    /// The first-start profile's record as compact JSON: "gpu", "cores", then "memory_gb" (decimal GB).
    static std::string device_json(const Device& device);

    /// The node while it is in the tree, else null.
    static PhonePower* instance();
    /// Replaces the device query of nodes made later (tests); empty restores the engine's.
    static void set_device_query(DeviceQuery query);

    /// Both must outlive the node.
    PhonePower(Game& game, Settings& settings);
    ~PhonePower() override;

    bool idle() const { return idle_; }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;
    bool input(const engine::InputEvent& event) override;

private:
    void set_idle(bool idle);
    void first_start_profile();
    void ask_panel_rate();
    void on_setting(const std::string& key);

    Game& game_;
    Settings& settings_;
    DeviceQuery device_;
    bool idle_ = false;
    int64_t last_input_us_ = 0;
};

}  // namespace quenlark::core
