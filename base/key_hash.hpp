#pragma once
// FNV-1a over the bytes of what a key stands for: a key that lives for one run only (never stored),
// to tell whether something is still as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

struct KeyHash {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    template <class T>
    void value(T x) {
        bytes(&x, sizeof x);
    }
    // With its end, so texts cannot run together.
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        value(std::uint8_t{0});
    }
};

}  // namespace base
