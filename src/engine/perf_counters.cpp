/*
 * Gathers figures about the running process from the live-object counters, the C library and
 * operating system, and a registry of named readers. Lookups in the registry are a linear search
 * over one ordered vector, and a reader runs only when its value is asked for. The registry has no
 * lock.
 */
#include "engine/perf_counters.h"

#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/node.h"

#include <fstream>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

namespace quenlark::engine {
namespace {

struct Monitor {
    std::string name;
    std::function<double()> read;
};

// Built on first use, so a static initialiser in another file can already add a monitor.
std::vector<Monitor>& registry() {
    static std::vector<Monitor> monitors;
    return monitors;
}

// The iterator holds only until the next add or remove.
std::vector<Monitor>::iterator find(std::string_view name) {
    auto& r = registry();
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it->name == name) return it;
    }
    return r.end();
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

LiveObjects live_objects() {
    return {LiveCount<Node>::count(), LiveCount<Texture>::count(), LiveCount<Material>::count()};
}

int64_t heap_in_use_bytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    // glibc counts blocks it got through mmap apart from the ordinary heap, so both figures are
    // added.
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
#else
    return 0;
#endif
}

std::string os_name() {
#if defined(__EMSCRIPTEN__)
    return "Web";
#elif defined(__unix__) || defined(__APPLE__)
    struct utsname u {};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
#else
    return "Unknown";
#endif
}

std::string device_model() {
    // Linux gives the firmware's product name here; where the file is absent or its first line
    // blank, uname's machine field answers instead.
    std::ifstream dmi("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (dmi && std::getline(dmi, model)) {
        model = trimmed(model);
        if (!model.empty()) return model;
    }
#if defined(__unix__) || defined(__APPLE__)
    struct utsname u {};
    if (uname(&u) == 0) return u.machine;
#endif
    return "Unknown";
}

bool Monitors::add(std::string_view name, std::function<double()> read) {
    // An empty std::function would throw when value() calls it, so it is turned away here.
    if (!read || find(name) != registry().end()) return false;
    registry().push_back({std::string(name), std::move(read)});
    return true;
}

bool Monitors::remove(std::string_view name) {
    auto it = find(name);
    if (it == registry().end()) return false;
    registry().erase(it);
    return true;
}

bool Monitors::has(std::string_view name) { return find(name) != registry().end(); }

std::optional<double> Monitors::value(std::string_view name) {
    auto it = find(name);
    if (it == registry().end()) return std::nullopt;
    // The reader lives inside the vector while it runs, so it must not add or remove monitors.
    return it->read();
}

std::vector<std::string> Monitors::names() {
    std::vector<std::string> out;
    for (const Monitor& m : registry()) out.push_back(m.name);
    return out;
}

}  // namespace quenlark::engine
