#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quenlark::engine {

/// The per-user data folder of the application, where settings, saves and reports live, and the
/// folder where the former edition kept its data.
///
/// The root is, in order: the folder set by set_root (tests), the QUENLARK_USER_DIR environment
/// variable (tool runs and tests, so they never touch the player's data), $XDG_DATA_HOME/quenlark,
/// then ~/.local/share/quenlark. It is empty when none of these can be found.
class UserDir {
public:
    UserDir() = delete;

    static constexpr const char* APP_FOLDER = "quenlark";
    /// The former edition used the platform's default folder for an application named "Quenlark".
    static constexpr const char* FORMER_APP_FOLDER = "Quenlark";

    static std::filesystem::path root();
    /// Points the folder elsewhere; nullopt goes back to the environment.
    static void set_root(std::optional<std::filesystem::path> root);

    /// "user://a/b.json" or "a/b.json" under the root; empty when the name would leave it.
    static std::optional<std::filesystem::path> path(std::string_view relative);
    /// Creates the root when it is missing.
    static bool ensure_root();

    /// The operating system's data folder ($XDG_DATA_HOME, else ~/.local/share); empty when unknown.
    static std::filesystem::path os_data_dir();
    /// Where the former edition kept its files: the OS data folder's "Quenlark". Tests point it at a
    /// fixture with set_former_root.
    static std::filesystem::path former_root();
    static void set_former_root(std::optional<std::filesystem::path> root);
};

}  // namespace quenlark::engine
