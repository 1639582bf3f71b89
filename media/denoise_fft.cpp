#include "media/denoise_fft.hpp"

#include <fftw3.h>

#include <map>
#include <mutex>

namespace media {

namespace {
std::mutex g_fft_plan_mutex;
}

std::shared_ptr<const ComplexFft> ComplexFft::of_size(std::size_t n) {
    static std::once_flag threads_once;
    // Other folders plan FFTW transforms too; this makes the planner safe across all of them.
    std::call_once(threads_once, [] { fftwf_make_planner_thread_safe(); });
    std::lock_guard lock(g_fft_plan_mutex);
    static std::map<std::size_t, std::shared_ptr<const ComplexFft>> cache;
    if (auto it = cache.find(n); it != cache.end()) return it->second;
    auto fft = std::shared_ptr<ComplexFft>(new ComplexFft());
    fft->n_ = n;
    auto* buf = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    const int len = static_cast<int>(n);
    fft->forward_ = fftwf_plan_dft_1d(len, buf, buf, FFTW_FORWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
    fft->inverse_ = fftwf_plan_dft_1d(len, buf, buf, FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
    fftwf_free(buf);
    // Large sizes are made for one call each; keep only the small, often used ones.
    if (n <= 65536) cache[n] = fft;
    return fft;
}

ComplexFft::~ComplexFft() {
    if (forward_) fftwf_destroy_plan(static_cast<fftwf_plan>(forward_));
    if (inverse_) fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
}

void ComplexFft::forward(std::vector<std::complex<float>>& data) const {
    auto* p = reinterpret_cast<fftwf_complex*>(data.data());
    fftwf_execute_dft(static_cast<fftwf_plan>(forward_), p, p);
}

void ComplexFft::inverse(std::vector<std::complex<float>>& data) const {
    auto* p = reinterpret_cast<fftwf_complex*>(data.data());
    fftwf_execute_dft(static_cast<fftwf_plan>(inverse_), p, p);
}

}  // namespace media
