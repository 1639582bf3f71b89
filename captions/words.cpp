#include "captions/words.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <unistd.h>

#include "base/float.hpp"
#include "base/unicode.hpp"

namespace captions {

namespace words_detail {

bool is_word_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return (c > 0xA9 && base::is_alphabetic(c)) || (c > 0xB1 && base::is_numeric(c));
}

std::string word_key(std::string_view text) { return std::string(trim_non_alphanumeric(base::to_lower(text))); }

}  // namespace words_detail

void sort_speech_words(std::vector<SpeechWord>& words) {
    std::stable_sort(words.begin(), words.end(),
                     [](const SpeechWord& a, const SpeechWord& b) { return base::ieee_total_less(a.start, b.start); });
}

core::JsonValue speech_words_to_json(std::span<const SpeechWord> words) {
    core::JsonArray out;
    out.reserve(words.size());
    for (const SpeechWord& w : words) out.emplace_back(core::JsonArray{core::JsonValue(w.text), w.start, w.end});
    return out;
}

std::optional<SpeechWord> word_from_json(const core::JsonValue& element) {
    if (!element.is_array()) return std::nullopt;
    const core::JsonArray& a = element.as_array();
    if (a.size() < 3 || !a[0].is_string() || !a[1].is_number() || !a[2].is_number()) return std::nullopt;
    return SpeechWord{a[0].as_string(), a[1].as_double(), a[2].as_double()};
}

std::vector<SpeechWord> words_from_json(std::span<const core::JsonValue> elements) {
    std::vector<SpeechWord> out;
    for (const core::JsonValue& e : elements)
        if (auto w = word_from_json(e)) out.push_back(std::move(*w));
    return out;
}

core::JsonValue skip_to_json(std::span<const SoundRange> skip) {
    core::JsonArray out;
    out.reserve(skip.size());
    for (const auto& [a, b] : skip) out.emplace_back(core::JsonArray{a, b});
    return out;
}

std::vector<SoundRange> skip_from_json(std::span<const core::JsonValue> elements) {
    std::vector<SoundRange> out;
    for (const core::JsonValue& e : elements) {
        if (!e.is_array()) continue;
        const core::JsonArray& a = e.as_array();
        if (a.size() < 2 || !a[0].is_unsigned() || !a[1].is_unsigned()) continue;
        out.emplace_back(a[0].as_unsigned(), a[1].as_unsigned());
    }
    return out;
}

std::vector<std::uint8_t> samples_to_bytes(std::span<const float> samples) {
    std::vector<std::uint8_t> out(samples.size() * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
        for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return out;
}

std::vector<float> samples_from_bytes(std::span<const std::uint8_t> bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(bytes[i * 4 + b]) << (8 * b);
        out[i] = std::bit_cast<float>(bits);
    }
    return out;
}

std::optional<std::uint64_t> parse_decimal_u64(std::string_view v) {
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

std::size_t utf8_boundary_at_or_after(std::string_view text, std::size_t offset) noexcept {
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
    return std::min(offset, text.size());
}

std::string_view utf8_tail(std::string_view text, std::size_t max_bytes) noexcept {
    if (text.size() <= max_bytes) return text;
    return text.substr(utf8_boundary_at_or_after(text, text.size() - max_bytes));
}

std::string read_stderr_tail(int fd) {
    if (fd < 0) return {};
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // end, or a read error: keep what was read
    }
    ::close(fd);
    if (!base::is_valid_utf8(text)) return {};
    return std::string(utf8_tail(text, 4000));
}

bool has_real_word(std::string_view text) {
    text = base::trim_white_space(text);
    if (text.empty()) return false;
    const char32_t first = base::decode_utf8_at(text, 0).value;
    if (first == U'[' || first == U'(' || first == U'*' || first == U'\u266A' || first == U'\u266B' || first == U'{')
        return false;
    for (base::CodePoint cp : base::CodePoints(text))
        if (words_detail::is_word_alphanumeric(cp.value)) return true;
    return false;
}

std::string_view trim_non_alphanumeric(std::string_view text) {
    std::size_t first = text.size();
    std::size_t last = 0;
    for (base::CodePoint cp : base::CodePoints(text)) {
        if (!words_detail::is_word_alphanumeric(cp.value)) continue;
        first = std::min(first, cp.offset);
        last = cp.offset + cp.size;
    }
    if (first >= last) return text.substr(0, 0);
    return text.substr(first, last - first);
}

std::vector<SpeechWord> clean_words(std::vector<SpeechWord> words) {
    std::erase_if(words, [](const SpeechWord& w) { return !has_real_word(w.text); });
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const SpeechWord& w : words) keys.push_back(words_detail::word_key(w.text));

    const auto find_loop = [&](std::size_t& s_out, std::size_t& p_out) {
        const std::size_t n = keys.size();
        for (std::size_t p = 1; p <= 8; ++p) {
            const std::size_t r = p == 1 ? 5 : 4;
            if (n < r * p) continue;
            for (std::size_t s = 0; s + r * p <= n; ++s) {
                bool repeats = true;
                for (std::size_t k = 0; k < (r - 1) * p && repeats; ++k) repeats = keys[s + k + p] == keys[s + k];
                if (repeats) {
                    s_out = s;
                    p_out = p;
                    return true;
                }
            }
        }
        return false;
    };
    std::size_t s = 0;
    std::size_t p = 0;
    while (find_loop(s, p)) {
        const std::size_t r = p == 1 ? 5 : 4;
        std::size_t e = s + r * p;
        while (e < keys.size() && keys[e] == keys[e - p]) ++e;
        const auto from = static_cast<std::ptrdiff_t>(s + 2 * p);
        const auto to = static_cast<std::ptrdiff_t>(e);
        words.erase(words.begin() + from, words.begin() + to);
        keys.erase(keys.begin() + from, keys.begin() + to);
    }
    return words;
}

std::vector<double> word_weights(std::span<const SpeechWord> words) {
    std::vector<double> out;
    out.reserve(words.size());
    for (const SpeechWord& w : words) {
        const std::size_t n = base::code_point_count(w.text);
        out.push_back(n == 0 ? 1.0 : static_cast<double>(n));
    }
    return out;
}

std::string srt_time(double seconds) {
    std::uint64_t ms = 0;
    if (!std::isnan(seconds) && seconds > 0) {
        const double scaled = std::round(seconds * 1000.0);
        ms = scaled >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                              : static_cast<std::uint64_t>(scaled);
    }
    return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
}

std::vector<std::string> srt_cue_texts(std::span<const SubtitleCue> cues) {
    std::vector<std::string> out;
    out.reserve(cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i)
        out.push_back(
            fmt::format("{}\n{} --> {}\n{}\n", i + 1, srt_time(cues[i].start), srt_time(cues[i].end), cues[i].text));
    return out;
}

std::string srt_text(std::span<const SubtitleCue> cues) {
    std::string out;
    const auto blocks = srt_cue_texts(cues);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i != 0) out += '\n';
        out += blocks[i];
    }
    return out;
}

}  // namespace captions
