/*
 * Supplies the page bridge for builds without a browser: one stateless class with fixed answers,
 * handed out by make_null().
 */
#include "core/page_bridge.h"

namespace quenlark::core {
namespace {

class NullPageBridge final : public PageBridge {
public:
    std::string location_search() override { return {}; }
    bool has_object(std::string_view) override { return false; }
    bool has_member(std::string_view, std::string_view) override { return false; }
    std::string member_json(std::string_view, std::string_view) override { return "{}"; }
    Json call(std::string_view, std::string_view, const Json&) override { return nullptr; }
    // The callback is dropped without being called, so a caller must not wait for it before going
    // on.
    void call_with_callback(std::string_view, std::string_view, std::function<void(const Json&)>) override {}
};

}  // namespace

std::unique_ptr<PageBridge> PageBridge::make_null() { return std::make_unique<NullPageBridge>(); }

}  // namespace quenlark::core
