#pragma once
// Unnormalised complex FFTs of power-of-two sizes for the sound analysis code (FFTW, single
// precision). Plans are made once per size and shared; running them is thread-safe.
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace media {

class ComplexFft {
public:
    // A forward and an inverse plan of n points.
    [[nodiscard]] static std::shared_ptr<const ComplexFft> of_size(std::size_t n);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    [[nodiscard]] std::size_t size() const { return n_; }
    // In place; data holds size() values.
    void forward(std::vector<std::complex<float>>& data) const;
    void inverse(std::vector<std::complex<float>>& data) const;

private:
    ComplexFft() = default;
    std::size_t n_ = 0;
    void* forward_ = nullptr;
    void* inverse_ = nullptr;
};

}  // namespace media
