/*
 * Turns the command line into an Options value and works out thread counts. read_options starts
 * from a default based on the processor count, lets the arguments override it from left to right,
 * and range-checks each number that read_decimal returns. threads_for_load is separate from the
 * parsing: it lowers a wanted count to suit the machine's current load.
 */
#include "writer/options.hpp"

#include <charconv>
#include <optional>

namespace writer {

namespace {

// A decimal integer with an optional sign ("+" only when unsigned), nothing else around it.
template <class T>
std::optional<T> read_decimal(std::string_view text, bool allow_minus) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || (allow_minus && digits.front() == '-'))) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A digit must follow the sign, so "+-5" and "--5" fail here; from_chars alone would accept
    // the second minus of "+-5" for a signed type.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    T value{};
    // Parse the digits with their sign so that the lowest value still fits.
    std::string signed_digits = negative ? "-" + std::string(digits) : std::string(digits);
    const char* end = signed_digits.data() + signed_digits.size();
    auto [p, ec] = std::from_chars(signed_digits.data(), end, value);
    // Overflow sets ec, and text after the digits leaves p short of the end: "8x" stops at the "x"
    // and is refused.
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

}  // namespace

std::int32_t default_thread_count(unsigned processors) noexcept {
    if (processors == 0) return 4;
    return static_cast<std::int32_t>(processors < 8 ? processors : 8);
}

std::int32_t threads_for_load(std::int32_t asked, unsigned processors, double load) noexcept {
    if (asked < 1) return 1;
    // Written as a negation so that a NaN load, which fails every comparison, also counts as
    // unknown.
    if (processors == 0 || !(load >= 0.0)) return asked;  // nothing known: as asked
    const double idle = static_cast<double>(processors) - load;
    if (idle < 1.0) return 1;
    // The cast rounds down: 8 processors at load 5.5 leave 2.5 idle, so 6 asked gives 2. At load
    // 7.4 only 0.6 is idle, and the line above gives 1.
    return idle < static_cast<double>(asked) ? static_cast<std::int32_t>(idle) : asked;
}

std::expected<Options, std::string> read_options(std::span<const std::string_view> args, unsigned processors) {
    Options out;
    out.threads = default_thread_count(processors);
    bool have_model = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--serve") {
            out.serve = true;
        } else if (a == "--threads") {
            std::optional<std::int32_t> n;
            // The next argument is consumed whatever it is, so "--threads --serve" fails as a bad
            // number. A missing value leaves n empty and gets the same sentence.
            if (i + 1 < args.size()) n = read_decimal<std::int32_t>(args[++i], true);
            if (!n || *n < 1 || *n > 64) return std::unexpected("--threads needs a number from 1 to 64");
            out.threads = *n;
        } else if (a == "--ctx") {
            std::optional<std::uint32_t> n;
            if (i + 1 < args.size()) n = read_decimal<std::uint32_t>(args[++i], false);
            if (!n || *n < 512 || *n > 16384) return std::unexpected("--ctx needs a number from 512 to 16384");
            out.ctx = *n;
        } else if (a.size() >= 2 && a.starts_with("--")) {
            return std::unexpected("unknown option " + std::string(a));
        } else {
            // Anything without two leading dashes is the model path, even "-m"; a later path
            // replaces an earlier one.
            out.model = std::string(a);
            have_model = true;
        }
    }
    if (!have_model) return std::unexpected(std::string(usage_text));
    return out;
}

}  // namespace writer
