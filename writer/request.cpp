/*
 * Turns request text into Request values and fetches raw input from a stream under a size cap.
 * Both parsers hand a JSON reader to read_request, which accepts the object or the array form and
 * passes each known value to read_field by its key number. The parsers call finish only after a
 * value was read whole, so text left behind it is refused too. The two stream readers work on
 * bytes alone and know nothing of JSON.
 */
#include "writer/request.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "core/json.hpp"

namespace writer {

namespace {

constexpr std::string_view request_expecting = "struct Request";
constexpr std::string_view request_length_expecting = "struct Request with 7 elements";
// The order is part of the format: an index here is the case number in read_field, the place of
// the value in the array form and the bit in the mask of required keys. Moving a key means
// changing all of these together.
constexpr std::array<std::string_view, 7> request_keys = {"system",  "user",   "max_tokens", "seed",
                                                          "grammar", "greedy", "timing"};

using Field = std::expected<void, std::string>;

// Reads the value of key number `i` into the request.
Field read_field(core::JsonReader& r, std::size_t i, Request& out) {
    auto fail = [](std::string e) { return Field(std::unexpect, std::move(e)); };
    switch (i) {
    case 0: {
        auto v = r.read_string();
        if (!v) return fail(std::move(v.error()));
        out.system = std::move(*v);
        return {};
    }
    case 1: {
        auto v = r.read_string();
        if (!v) return fail(std::move(v.error()));
        out.user = std::move(*v);
        return {};
    }
    case 2: {
        auto v = r.read_u64();
        if (!v) return fail(std::move(v.error()));
        out.max_tokens = *v;
        return {};
    }
    case 3: {
        auto v = r.read_u32();
        if (!v) return fail(std::move(v.error()));
        out.seed = *v;
        return {};
    }
    case 4: {
        // Only this key takes null, which leaves the request without a grammar, just as omitting
        // the key does.
        if (r.take_null()) {
            out.grammar.reset();
            return {};
        }
        auto v = r.read_string();
        if (!v) return fail(std::move(v.error()));
        out.grammar = std::move(*v);
        return {};
    }
    case 5:
    case 6: {
        auto v = r.read_bool();
        if (!v) return fail(std::move(v.error()));
        (i == 5 ? out.greedy : out.timing) = *v;
        return {};
    }
    // Nothing is consumed here, so a key added to request_keys needs its own case, or the reader
    // would still stand before the value.
    default: return {};
    }
}

std::expected<Request, std::string> read_request(core::JsonReader& r) {
    Request out;
    const core::JsonToken t = r.peek();
    if (t == core::JsonToken::object) {
        auto fields = core::json_read_fields(r, request_expecting, request_keys, nullptr,
                                             [&](std::size_t i) -> core::JsonResult<void> {
                                                 auto f = read_field(r, i, out);
                                                 if (!f) return std::unexpected(std::move(f.error()));
                                                 return {};
                                             });
        if (!fields) return std::unexpected(std::move(fields.error()));
        // Bit 1 stands for index 1, `user`, the only key that must be present. The others keep the
        // defaults of Request.
        if (auto req = core::json_check_required(*fields, request_keys, std::uint64_t{1} << 1); !req)
            return std::unexpected(std::move(req.error()));
        return out;
    }
    if (t == core::JsonToken::array) {
        if (auto b = r.begin_array(request_expecting); !b) return std::unexpected(std::move(b.error()));
        std::size_t taken = 0;
        while (true) {
            auto more = r.next_element();
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            // Checked before the element is read: with seven taken, an eighth is refused as length
            // 8 whatever it holds, and an array of ten gives the same number because counting
            // stops here.
            if (taken == request_keys.size())
                return std::unexpected(core::json_invalid_length(taken + 1, "fewer elements in array", r.pos()));
            if (auto f = read_field(r, taken, out); !f) return std::unexpected(std::move(f.error()));
            ++taken;
        }
        // Without its second element the array lacks `user`; an empty array is reported the same
        // way, as a request of one element would be.
        if (taken < 2) return std::unexpected(core::json_invalid_length(1, request_length_expecting, r.pos()));
        return out;
    }
    if (t == core::JsonToken::end || t == core::JsonToken::invalid) {
        auto e = r.read_content();  // names the syntax fault and its place
        return std::unexpected(e ? r.error("expected value") : std::move(e.error()));
    }
    return std::unexpected(r.invalid_type_here(request_expecting));
}

}  // namespace

std::expected<Request, std::string> parse_request_line(std::string_view line) {
    core::JsonReader r(line);
    auto req = read_request(r);
    // Returning before finish keeps the first error, which names the real place of the fault.
    if (!req) return req;
    if (auto f = r.finish(); !f) return std::unexpected(std::move(f.error()));
    return req;
}

std::expected<std::vector<Request>, std::string> parse_request_list(std::string_view text) {
    core::JsonReader r(text);
    std::vector<Request> out;
    const core::JsonToken t = r.peek();
    if (t != core::JsonToken::array) {
        if (t == core::JsonToken::end || t == core::JsonToken::invalid) {
            auto e = r.read_content();
            return std::unexpected(e ? r.error("expected value") : std::move(e.error()));
        }
        return std::unexpected(r.invalid_type_here("a sequence"));
    }
    if (auto b = r.begin_array("a sequence"); !b) return std::unexpected(std::move(b.error()));
    while (true) {
        auto more = r.next_element();
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        // The same reader runs through the whole text, so an error's line and column count from
        // the start of the batch. One bad request discards those already parsed.
        auto req = read_request(r);
        if (!req) return std::unexpected(std::move(req.error()));
        out.push_back(std::move(*req));
    }
    if (auto f = r.finish(); !f) return std::unexpected(std::move(f.error()));
    return out;
}

LineRead read_request_line(std::istream& in, std::string& line, std::size_t max) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    while (true) {
        // The result is an int so that byte 0xFF (255) stays distinct from end of file. Reading
        // the buffer directly bypasses the stream's state, hence the eofbit set by hand below.
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // An empty line that ends in a line feed returns `line`; only an end of input with no
            // bytes before it returns `end`.
            return line.empty() ? LineRead::end : LineRead::line;
        }
        if (c == '\n') return LineRead::line;
        // The line feed is tested first, so a line of exactly `max` bytes passes. With `max` 4,
        // "abcd\n" is a line, while the "e" of "abcde" is taken from the stream and gives
        // too_long, leaving the rest unread.
        if (line.size() >= max) return LineRead::too_long;
        line.push_back(static_cast<char>(c));
    }
}

std::optional<std::string> read_request_batch(std::istream& in, std::size_t max) {
    std::string out;
    char chunk[65536];
    // The last, short read fails but still reports its bytes through gcount. For 70,000 bytes the
    // reads give 65,536, then 4,464, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Exactly `max` bytes are accepted. The test follows the append, so memory use can pass
        // the cap by at most one chunk.
        if (out.size() > max) return std::nullopt;
    }
    return out;
}

}  // namespace writer
