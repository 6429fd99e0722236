/*
 * Fills the global gl table by looking up every listed function through the getter.
 */
#include "engine/gfx/gl_api.h"

#include "base/log.h"

namespace quenlark::engine {

GlApi gl;

bool load_gl(const GlProcGetter& getter) {
    GlApi loaded;
    const char* missing = nullptr;
#define QL_GL_LOAD(type, name)                                                   \
    loaded.name = reinterpret_cast<type>(getter ? getter("gl" #name) : nullptr); \
    if (!loaded.name && !missing) missing = "gl" #name;
    QL_GL_FUNCTIONS(QL_GL_LOAD)
#undef QL_GL_LOAD
    if (missing) {
        log_error("GlApi: the context has no %s", missing);
        return false;
    }
    // Copied only once complete, so a failed load leaves the table as it was.
    gl = loaded;
    return true;
}

}  // namespace quenlark::engine
