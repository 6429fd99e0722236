#pragma once

#include <cstdint>
#include <vector>

namespace quenlark::engine {

// GPU names whose owners were destroyed, waiting for the backend of their context to delete them.
struct GpuReleases {
    std::vector<uint32_t> textures;
    std::vector<uint32_t> programs;
    std::vector<uint32_t> buffers;
    std::vector<uint32_t> vertex_arrays;
    uint64_t generation = 0;  // the live context; names of older ones are dropped, not deleted
};

GpuReleases& gpu_releases();
void release_gpu_buffer(uint32_t id, uint64_t generation);
void release_gpu_vertex_array(uint32_t id, uint64_t generation);

}  // namespace quenlark::engine
