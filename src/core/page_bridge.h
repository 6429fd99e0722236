#pragma once

#include "base/json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quenlark::core {

/// The browser's script bridge as WebHost uses it: the page address's query, and the global object
/// the hosting page defines. A web build supplies one on the browser; everywhere else the null bridge
/// answers that there is no page. Every call asks the page afresh.
class PageBridge {
public:
    virtual ~PageBridge() = default;

    /// The address's query part from the "?" on ("" when none).
    virtual std::string location_search() = 0;
    virtual bool has_object(std::string_view object) = 0;
    virtual bool has_member(std::string_view object, std::string_view member) = 0;
    /// A data member serialised as JSON text; "{}" when the object or the member is missing.
    virtual std::string member_json(std::string_view object, std::string_view member) = 0;
    /// Calls a member with the elements of an array as arguments; the result, or null.
    virtual Json call(std::string_view object, std::string_view member, const Json& args) = 0;
    /// Calls a member with one page-callable function that forwards the page's arguments (an array).
    virtual void call_with_callback(std::string_view object, std::string_view member,
                                    std::function<void(const Json& args)> callback) = 0;

    /// The bridge of a build without a browser: no query, no page object, every call does nothing.
    static std::unique_ptr<PageBridge> make_null();
};

}  // namespace quenlark::core
