// Path choice and the vector runs of the simple per-pixel kernels. SSE2 is part of every x86-64
// processor; AVX2 and AVX-512 code sit in their own target regions and only run after a processor
// check. No path enables FMA: a fused multiply-add rounds once where the scalar code rounds twice.
// Other processors take the scalar code.
#include "media/kernels/simd.hpp"

#include "media/kernels/simd_pixels.hpp"

#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace media {

namespace simd_detail {

#if defined(__x86_64__)
SimdPath simd_best_path() {
    static const SimdPath best = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx2"))
            return SimdPath::Avx512;
        return __builtin_cpu_supports("avx2") ? SimdPath::Avx2 : SimdPath::Sse2;
    }();
    return best;
}
#else
SimdPath simd_best_path() { return SimdPath::Scalar; }
#endif

// -1: no forced path.
std::atomic<int> simd_forced{-1};

}  // namespace simd_detail

using namespace simd_detail;

SimdPath simd_path() {
    const int forced = simd_forced.load(std::memory_order_relaxed);
    return forced < 0 ? simd_best_path() : SimdPath(forced);
}

bool force_simd_path(std::optional<SimdPath> path) {
    if (path && uint8_t(*path) > uint8_t(simd_best_path())) return false;
    simd_forced.store(path ? int(*path) : -1, std::memory_order_relaxed);
    return true;
}

std::string_view simd_path_name(SimdPath path) {
    switch (path) {
    case SimdPath::Scalar: return "scalar";
    case SimdPath::Sse2: return "sse2";
    case SimdPath::Avx2: return "avx2";
    case SimdPath::Avx512: return "avx512";
    }
    return "scalar";
}

#if defined(__x86_64__)

namespace simd_sse2 {
constexpr size_t kLanes = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
inline F4 vsqrt(F4 v) { return (F4)_mm_sqrt_ps((__m128)v); }
// SSE2 has no gather: four loads.
inline F4 vgather(const float* base, I4 index) {
    F4 out;
    for (int k = 0; k < 4; ++k) out[k] = base[index[k]];
    return out;
}
#include "media/kernels/simd_body.hpp"

// Four pixels per step through 32-bit words: one load and store, three table look-ups of words
// that already sit at their byte place.
size_t tables_words(uint8_t* p, size_t pixels, const kpx::WideTables& t) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4, p += 16) {
        uint32_t w[4];
        std::memcpy(w, p, 16);
        for (uint32_t& v : w) v = (v & 0xff000000u) | t.r[(v >> 16) & 0xff] | t.g[(v >> 8) & 0xff] | t.b[v & 0xff];
        std::memcpy(p, w, 16);
    }
    return i;
}
}  // namespace simd_sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace simd_avx2 {
constexpr size_t kLanes = 8;
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
inline F8 vsqrt(F8 v) { return (F8)_mm256_sqrt_ps((__m256)v); }
inline F8 vgather(const float* base, I8 index) { return (F8)_mm256_i32gather_ps(base, (__m256i)index, 4); }
#include "media/kernels/simd_body.hpp"

// Eight pixels per step: one gather per colour byte from the word tables.
size_t tables_gather(uint8_t* p, size_t pixels, const kpx::WideTables& t) {
    const __m256i low = _mm256_set1_epi32(0xff);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xff000000u));
    const int* tb = reinterpret_cast<const int*>(t.b.data());
    const int* tg = reinterpret_cast<const int*>(t.g.data());
    const int* tr = reinterpret_cast<const int*>(t.r.data());
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
        __m256i* q = reinterpret_cast<__m256i*>(p + i * 4);
        const __m256i v = _mm256_loadu_si256(q);
        const __m256i b = _mm256_i32gather_epi32(tb, _mm256_and_si256(v, low), 4);
        const __m256i g = _mm256_i32gather_epi32(tg, _mm256_and_si256(_mm256_srli_epi32(v, 8), low), 4);
        const __m256i r = _mm256_i32gather_epi32(tr, _mm256_and_si256(_mm256_srli_epi32(v, 16), low), 4);
        _mm256_storeu_si256(q, _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(v, alpha), b), _mm256_or_si256(g, r)));
    }
    return i;
}
}  // namespace simd_avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
namespace simd_avx512 {
// Sixteen pixels per step. A 256-entry byte table is four 64-byte registers; a two-table byte
// permute looks up 128 entries by the low seven bits, so each colour byte takes two masked permutes
// (high bit clear, high bit set). Each permute only touches the bytes of its own channel and reads
// the index at the same place, so the pixel word can serve as index and result at once.
size_t tables_vbmi(uint8_t* p, size_t pixels, const ChannelTable& blue, const ChannelTable& green,
                   const ChannelTable& red) {
    __m512i t[3][4];
    const ChannelTable* tables[3] = {&blue, &green, &red};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) t[c][k] = _mm512_loadu_si512(tables[c]->data() + 64 * k);
    const __mmask64 channel[3] = {0x1111111111111111ull, 0x2222222222222222ull, 0x4444444444444444ull};
    size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        uint8_t* q = p + i * 4;
        __m512i v = _mm512_loadu_si512(q);
        const __mmask64 high = _mm512_movepi8_mask(v);
        for (int c = 0; c < 3; ++c) {
            v = _mm512_mask2_permutex2var_epi8(t[c][0], v, channel[c] & ~high, t[c][1]);
            v = _mm512_mask2_permutex2var_epi8(t[c][2], v, channel[c] & high, t[c][3]);
        }
        _mm512_storeu_si512(q, v);
    }
    return i;
}
}  // namespace simd_avx512
#pragma GCC pop_options

#endif

namespace kpx {

WideTables wide_tables(const ChannelTable& blue, const ChannelTable& green, const ChannelTable& red) {
    WideTables t;
    t.blue = blue;
    t.green = green;
    t.red = red;
    for (size_t i = 0; i < 256; ++i) {
        t.b[i] = blue[i];
        t.g[i] = uint32_t(green[i]) << 8;
        t.r[i] = uint32_t(red[i]) << 16;
    }
    return t;
}

#if defined(__x86_64__)

size_t channel_tables_run(SimdPath path, uint8_t* p, size_t pixels, const WideTables& t) {
    switch (path) {
    case SimdPath::Scalar: return 0;
    case SimdPath::Sse2: return simd_sse2::tables_words(p, pixels, t);
    case SimdPath::Avx2: return simd_avx2::tables_gather(p, pixels, t);
    case SimdPath::Avx512: return simd_avx512::tables_vbmi(p, pixels, t.blue, t.green, t.red);
    }
    return 0;
}

size_t adjust_run(SimdPath path, uint8_t* p, size_t pixels, const float* dx2, float dy2, const AdjustParams& a) {
    switch (path) {
    case SimdPath::Scalar: return 0;
    case SimdPath::Sse2: return simd_sse2::adjust_vec(p, pixels, dx2, dy2, a);
    case SimdPath::Avx2:
    case SimdPath::Avx512: return simd_avx2::adjust_vec(p, pixels, dx2, dy2, a);
    }
    return 0;
}

size_t chroma_key_run(SimdPath path, uint8_t* p, size_t pixels, const ChromaKeyParams& k) {
    switch (path) {
    case SimdPath::Scalar: return 0;
    case SimdPath::Sse2: return simd_sse2::chroma_key_vec(p, pixels, k);
    case SimdPath::Avx2:
    case SimdPath::Avx512: return simd_avx2::chroma_key_vec(p, pixels, k);
    }
    return 0;
}

size_t lut_run(SimdPath path, uint8_t* p, size_t pixels, const LutParams& l) {
    switch (path) {
    case SimdPath::Scalar: return 0;
    case SimdPath::Sse2: return simd_sse2::lut_vec(p, pixels, l);
    case SimdPath::Avx2:
    case SimdPath::Avx512: return simd_avx2::lut_vec(p, pixels, l);
    }
    return 0;
}

size_t blend_normal_run(SimdPath path, uint8_t* dst, const uint8_t* src, size_t pixels, float op) {
    switch (path) {
    case SimdPath::Scalar: return 0;
    case SimdPath::Sse2: return simd_sse2::blend_normal_vec(dst, src, pixels, op);
    case SimdPath::Avx2:
    case SimdPath::Avx512: return simd_avx2::blend_normal_vec(dst, src, pixels, op);
    }
    return 0;
}

#else

size_t channel_tables_run(SimdPath, uint8_t*, size_t, const WideTables&) { return 0; }
size_t adjust_run(SimdPath, uint8_t*, size_t, const float*, float, const AdjustParams&) { return 0; }
size_t chroma_key_run(SimdPath, uint8_t*, size_t, const ChromaKeyParams&) { return 0; }
size_t lut_run(SimdPath, uint8_t*, size_t, const LutParams&) { return 0; }
size_t blend_normal_run(SimdPath, uint8_t*, const uint8_t*, size_t, float) { return 0; }

#endif

}  // namespace kpx

}  // namespace media
