#include "engine/gfx/gpu_releases.h"

#include "engine/gfx/texture.h"

namespace quenlark::engine {

GpuReleases& gpu_releases() {
    // Never destroyed: textures and shaders held by other statics (the white texture, the plain
    // shader, caches) release their names during exit, in whatever order statics die.
    static GpuReleases* releases = new GpuReleases();
    return *releases;
}

void release_gpu_texture(uint32_t id, uint64_t generation) {
    if (generation == gpu_releases().generation) gpu_releases().textures.push_back(id);
}

void release_gpu_program(uint32_t id, uint64_t generation) {
    if (generation == gpu_releases().generation) gpu_releases().programs.push_back(id);
}

void release_gpu_buffer(uint32_t id, uint64_t generation) {
    if (generation == gpu_releases().generation) gpu_releases().buffers.push_back(id);
}

void release_gpu_vertex_array(uint32_t id, uint64_t generation) {
    if (generation == gpu_releases().generation) gpu_releases().vertex_arrays.push_back(id);
}

}  // namespace quenlark::engine
