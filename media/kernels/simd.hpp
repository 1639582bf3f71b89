#pragma once
// Which instruction path the per-pixel kernels take. Every path gives the same bytes as the plain
// scalar code (same operations in the same order, no fused multiply-add); the best path the processor
// has is chosen once, and tests may force another one to compare them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace media {

enum class SimdPath : uint8_t {
    Scalar,  // the reference: plain per-pixel code
    Sse2,    // 4 lanes, every x86-64 processor
    Avx2,    // 8 lanes, when the processor has it
    Avx512,  // byte permutes for the table kernels (AVX-512 VBMI); the other kernels take their AVX2 form
};

// The path the kernels take now.
[[nodiscard]] SimdPath simd_path();

// Test hook: makes every kernel take `path` (nullopt: back to the best one). A path the processor
// cannot run is refused and false returned. Process-wide; not for use while kernels run.
bool force_simd_path(std::optional<SimdPath> path);

[[nodiscard]] std::string_view simd_path_name(SimdPath path);

}  // namespace media
