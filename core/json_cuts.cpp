#include "core/json_cuts.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

struct Scan {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;  // the byte before was a backslash inside a string
};

// Byte by byte over [from, to): true once the container closes (its place in cuts.close).
bool scan_bytes(std::string_view text, std::size_t from, std::size_t to, Scan& s, JsonMemberCuts& cuts,
                std::size_t piece_bytes) {
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (s.in_string) {
            if (s.escaped) s.escaped = false;
            else if (c == '\\') s.escaped = true;
            else if (c == '"') s.in_string = false;
            continue;
        }
        if (c == '"') {
            s.in_string = true;
        } else if (c == '{' || c == '[') {
            ++s.depth;
        } else if (c == '}' || c == ']') {
            if (--s.depth == 0) {
                cuts.close = i;
                return true;
            }
        } else if (c == ',' && s.depth == 1 && i + 1 - cuts.starts.back() >= piece_bytes) {
            cuts.starts.push_back(i + 1);
        }
    }
    return false;
}

// One bit a byte for 64 bytes: where the quotes, backslashes, opening and closing brackets and commas are.
struct Marks {
    std::uint64_t quote = 0, backslash = 0, open = 0, close = 0, comma = 0;
};

Marks marks_of(const char* p) {
    Marks m;
#if defined(__SSE2__)
    const auto bits = [](__m128i eq, int k) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(eq))) << (16 * k);
    };
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(',');
    // '[' and '{', ']' and '}' differ only in the 0x20 bit.
    const __m128i low = _mm_set1_epi8(0x20), open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i folded = _mm_or_si128(v, low);
        m.quote |= bits(_mm_cmpeq_epi8(v, quote), k);
        m.backslash |= bits(_mm_cmpeq_epi8(v, backslash), k);
        m.comma |= bits(_mm_cmpeq_epi8(v, comma), k);
        m.open |= bits(_mm_cmpeq_epi8(folded, open), k);
        m.close |= bits(_mm_cmpeq_epi8(folded, close), k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        switch (p[k]) {
        case '"': m.quote |= bit; break;
        case '\\': m.backslash |= bit; break;
        case ',': m.comma |= bit; break;
        case '{':
        case '[': m.open |= bit; break;
        case '}':
        case ']': m.close |= bit; break;
        default: break;
        }
    }
#endif
    return m;
}

// The set bits of x, without a library call where the processor has no counting instruction.
int ones(std::uint64_t x) {
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

// Bit k: the parity of the bits 0..k of x.
std::uint64_t prefix_parity(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The scan from text[i] on in state `s`, cutting after cuts.starts.back(): true once the container
// closes (its place in cuts.close).
bool scan_from(std::string_view text, std::size_t i, Scan s, JsonMemberCuts& cuts, std::size_t piece_bytes) {
    const std::size_t n = text.size();
    // Sixty-four bytes at a time: a block without a backslash has its strings told by the parity of its
    // quotes, and is walked mark by mark only where the container may close or a cut is due in it.
    for (; n - i >= 64; i += 64) {
        const Marks m = marks_of(text.data() + i);
        if (m.backslash != 0 || s.escaped) {
            if (scan_bytes(text, i, i + 64, s, cuts, piece_bytes)) return true;
            continue;
        }
        // Set inside strings (an opening quote included, a closing one not).
        const std::uint64_t inside = prefix_parity(m.quote) ^ (s.in_string ? ~std::uint64_t{0} : 0);
        s.in_string = (inside >> 63) != 0;
        const std::uint64_t open = m.open & ~inside, close = m.close & ~inside, comma = m.comma & ~inside;
        const int closes = ones(close);
        const bool may_close = closes >= s.depth;
        const bool may_cut = comma != 0 && i + 64 - cuts.starts.back() >= piece_bytes;
        if (!may_close && !may_cut) {
            s.depth += ones(open) - closes;
            continue;
        }
        for (std::uint64_t left = open | close | comma; left != 0; left &= left - 1) {
            const int b = std::countr_zero(left);
            const std::uint64_t bit = std::uint64_t{1} << b;
            const std::size_t j = i + static_cast<std::size_t>(b);
            if (open & bit) {
                ++s.depth;
            } else if (close & bit) {
                if (--s.depth == 0) {
                    cuts.close = j;
                    return true;
                }
            } else if (s.depth == 1 && j + 1 - cuts.starts.back() >= piece_bytes) {
                cuts.starts.push_back(j + 1);
            }
        }
    }
    return scan_bytes(text, i, n, s, cuts, piece_bytes);
}

bool blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The comma at text[comma] stands between a closed container and a member whose value
// `starts_member` takes: `] ,"key": value` or `} ,"key": value`, blanks anywhere between, the key with
// no escape in it.
bool looks_like_cut(std::string_view text, std::size_t comma, bool (*starts_member)(std::string_view)) {
    std::size_t i = comma;
    while (i > 0 && blank(text[i - 1])) --i;
    if (i == 0 || (text[i - 1] != '}' && text[i - 1] != ']')) return false;
    const std::size_t n = text.size();
    std::size_t j = comma + 1;
    while (j < n && blank(text[j])) ++j;
    if (j == n || text[j] != '"') return false;
    for (++j; j < n && text[j] != '"'; ++j)
        if (text[j] == '\\') return false;
    if (j == n) return false;
    ++j;
    while (j < n && blank(text[j])) ++j;
    if (j == n || text[j] != ':') return false;
    ++j;
    while (j < n && blank(text[j])) ++j;
    return starts_member(text.substr(j));
}

}  // namespace

std::optional<JsonMemberCuts> json_member_cuts(std::string_view text, std::size_t at, std::size_t piece_bytes) {
    JsonMemberCuts cuts;
    cuts.starts.push_back(at + 1);
    if (scan_from(text, at, Scan{}, cuts, piece_bytes)) return cuts;
    return std::nullopt;
}

std::optional<JsonMemberCuts> json_member_cuts_guessed(std::string_view text, std::size_t at, std::size_t piece_bytes,
                                                       bool (*starts_member)(std::string_view)) {
    JsonMemberCuts cuts;
    cuts.starts.push_back(at + 1);
    const std::size_t n = text.size();
    const char* p = text.data();
    while (n - cuts.starts.back() > piece_bytes) {
        // A guess looks no further than a piece: a text whose members do not look so is scanned instead.
        const std::size_t from = cuts.starts.back() + piece_bytes - 1, to = std::min(n, from + piece_bytes);
        std::size_t found = 0;
        for (std::size_t i = from; found == 0 && i < to; ++i) {
            const void* comma = std::memchr(p + i, ',', to - i);
            if (comma == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const char*>(comma) - p);
            if (looks_like_cut(text, i, starts_member)) found = i + 1;
        }
        if (found == 0) break;
        cuts.starts.push_back(found);
    }
    if (cuts.starts.size() < 2) return std::nullopt;
    // The close, by a scan of the last piece alone, as from a cut between members. It comes within two
    // pieces' worth, else the members after the last cut are not written as guessed and are left to
    // the scan rather than read as one long piece.
    Scan s;
    s.depth = 1;
    const std::size_t end = std::min(n, cuts.starts.back() + 2 * piece_bytes);
    if (scan_from(text.substr(0, end), cuts.starts.back(), s, cuts, static_cast<std::size_t>(-1))) return cuts;
    return std::nullopt;
}

}  // namespace core
