#pragma once

#include <string>
#include <string_view>

namespace quenlark::engine {

/// The system clipboard's text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// The text on the clipboard as the system hands it over (not checked); "" when there is none.
    virtual std::string text() const = 0;
    virtual void set_text(std::string_view text) = 0;
};

/// A clipboard of the process's own, where there is no system one (headless runs, tests).
class MemoryClipboard final : public Clipboard {
public:
    std::string text() const override { return text_; }
    void set_text(std::string_view text) override { text_ = std::string(text); }

private:
    std::string text_;
};

}  // namespace quenlark::engine
