#include "core/chat/length_change.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace length_change_detail {

namespace rw = request_words;
using chat_rule_words::any;
using chat_rule_words::has;
using chat_rule_words::is_one;

bool is_unit(std::string_view w) { return is_one(w, {"s", "sec", "secs", "second", "seconds"}); }

std::optional<double> amount_word(std::string_view w) {
    if (const auto n = number_word_value(w)) return n;
    if (w == "a") return 1.0;
    for (const rw::NumberWord& n : rw::numbers)
        if (!n.english.empty() && n.english == w) return n.value;
    return std::nullopt;
}

// The amount and where it is: its first word (with "half a second", the "half") and its unit.
struct Amount {
    double seconds = 0.0;
    std::size_t first = 0;
    std::size_t unit = 0;
};

std::optional<Amount> find_amount(const std::vector<std::string_view>& w) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (!is_unit(w[i + 1])) continue;
        const std::optional<double> n = amount_word(w[i]);
        if (!n || !std::isfinite(*n) || !(*n > 0) || *n > 3600) continue;
        if (w[i] == "a" && i > 0 && w[i - 1] == "half") return Amount{0.5, i - 1, i + 1};
        return Amount{*n, i, i + 1};
    }
    return std::nullopt;
}

// "trim 1 sec start clip 3", "cut clip 4 end 2s": the edge's word said right beside the amount, with no "off" or
// "from" between, is where the amount goes.
bool edge_said_bare(const std::vector<std::string_view>& w, const Amount& a) {
    const auto edge = [](std::string_view x) {
        return x == "end" || std::ranges::find(rw::start_edge_words, x) != std::end(rw::start_edge_words);
    };
    return (a.unit + 1 < w.size() && edge(w[a.unit + 1])) || (a.first > 0 && edge(w[a.first - 1]));
}

// -1 shorter, +1 longer, 0 a length to set, none when the request says neither.
std::optional<int> change_kind(std::string_view e, const std::vector<std::string_view>& w, const Amount& a) {
    // "for 5 seconds", "to 5 seconds" ("5 second tak"), but not a span ("keep from 10 to 20 seconds",
    // "keep 10 to 20 seconds"); a number before "to" that names a clip ("clip 1 ko") is no span.
    const bool span = has(e, "from") || (a.first > 1 && amount_word(w[a.first - 2]) &&
                                         !(a.first > 2 && is_one(w[a.first - 3], {"clip", "shot", "number", "no"})));
    // A bound the length keeps within ("shorter, under 60 seconds", "so it fits 30 seconds") is the length it
    // ends at, as "to" is.
    const bool to =
        a.first > 0 &&
        chat_rule_words::is_one(w[a.first - 1], {"to", "under", "below", "within", "than", "fit", "fits"}) && !span;
    for (const rw::LengthWord& l : rw::length_words)
        // "shorter to 3 seconds" ("3 second tak chhota") is the length it ends at, not the change.
        if (any(e, std::span<const std::string_view>(l.english))) return to ? 0 : l.sign;
    const bool to_a_length = a.first > 0 && (w[a.first - 1] == "for" || to);
    // Cut or trimmed to a length ("trim clip 2 to 5 seconds", "cut the first clip down to 3 seconds"), it is that long.
    const bool set_to = (to_a_length && any(e, std::span<const std::string_view>(rw::length_for_verbs))) ||
                        (to && any(e, std::span<const std::string_view>(rw::length_off_verbs))) ||
                        (a.unit + 1 < w.size() && w[a.unit + 1] == "long");
    if (set_to) return 0;
    // "trim 2 seconds off the end", "remove 2 seconds from the start of clip 3", "cut a second at the end of clip 2":
    // taken from an edge.
    const bool from_an_edge = any(e, {"from", "at", "in"}) &&
                              (has(e, "end") || any(e, std::span<const std::string_view>(rw::start_edge_words)));
    if (any(e, std::span<const std::string_view>(rw::length_off_verbs)) &&
        (has(e, "off") || from_an_edge || edge_said_bare(w, a)))
        return -1;
    return std::nullopt;
}

}  // namespace length_change_detail

std::optional<LengthChange> read_length_change(std::string_view request) {
    namespace d = length_change_detail;
    // "2s" is the amount and its unit, as the rules read it.
    const std::optional<std::string> english = english_form(request);
    const std::string e = with_units_apart(english.value_or(prepare_text(request)));
    // "every clip except the first" names clips; any other refusal word leaves the request alone.
    const bool refused = std::ranges::any_of(chat_rule_words::negation_words, [&](std::string_view w) {
        return w != "except" && chat_rule_words::has(e, w);
    });
    if (refused || has_says_word(e) ||
        chat_rule_words::any(e, {"how", "what", "why", "where", "when", "after", "before", "between"}))
        return std::nullopt;
    // A fade's or a transition's length is its own, not the clip's; the whole video's is the video's, not each
    // clip's.
    if (chat_rule_words::any(e, {"fade", "fades", "transition", "transitions", "whole video", "entire video",
                                 "full video", "whole thing"}))
        return std::nullopt;
    const std::vector<std::string_view> w = base::split_white_space(e);
    const std::optional<d::Amount> amount = d::find_amount(w);
    if (!amount) return std::nullopt;
    // "cut the first two seconds" is a stretch of the video, not an amount of a clip's length ("make
    // every clip but the first 2 seconds shorter" still is).
    const bool stretch = amount->first > 0 &&
                         chat_rule_words::is_one(w[amount->first - 1], {"first", "last", "final", "opening", "ending"});
    // "cut the last 3 seconds off the third clip", "trim the first two seconds of clip 2": the stretch is at the
    // named clip's edge, which its word says, and a cutting verb takes it off.
    const bool off_a_clip = stretch && amount->unit + 1 < w.size() &&
                            chat_rule_words::is_one(w[amount->unit + 1], {"off", "of", "from"}) &&
                            chat_rule_words::any(e, std::span<const std::string_view>(request_words::length_off_verbs));
    if (stretch && !off_a_clip &&
        std::ranges::none_of(request_words::length_words, [&](const request_words::LengthWord& l) {
            return chat_rule_words::any(e, std::span<const std::string_view>(l.english));
        }))
        return std::nullopt;
    const std::optional<int> kind = off_a_clip ? std::optional<int>(-1) : d::change_kind(e, w, *amount);
    if (!kind) return std::nullopt;
    LengthChange change;
    change.to_length = *kind == 0;
    change.seconds = change.to_length ? amount->seconds : *kind * amount->seconds;
    if (off_a_clip ? chat_rule_words::is_one(w[amount->first - 1], {"first", "opening"})
                   : chat_rule_words::any(e, std::span<const std::string_view>(request_words::start_edge_words)))
        change.edge = TrimEdge::Start;
    // The clip is read without the amount and the edge's words, which would read as a time or as the
    // video's start or end.
    std::string rest = " ";
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (i >= amount->first && i <= amount->unit) continue;
        if (chat_rule_words::is_one(w[i], {"off", "end", "start", "beginning", "front", "long"})) continue;
        if (off_a_clip && i + 1 == amount->first) continue;
        rest += std::string(w[i]) + " ";
    }
    // Hindi's "sabhi clip" reads as "all clip": every clip, as the rule parser reads it.
    for (auto at = rest.find(" all clip "); at != std::string::npos; at = rest.find(" all clip "))
        rest.replace(at, 10, " every clip ");
    change.clip = read_clip_reference(rest);
    // A length to set with no clip named is the whole video's ("make it 30 seconds long"), and so is an
    // amount said in English as cut from its start or end ("cut 5 seconds from the start"): a stretch of
    // the video.
    // Said of the clip in hand ("2 seconds from the end of this clip"), it is that clip's.
    const bool clip_in_hand = chat_rule_words::any(rest, {"this clip", "this one", "the selected clip", "this shot"});
    if (off_a_clip && (change.clip.kind == ClipReference::Kind::None || change.clip.kind == ClipReference::Kind::Every))
        return std::nullopt;
    // Said bare or "at" it, the edge is a clip's only where the clip is named; "cut 2 seconds at the end" may be the
    // video's.
    const bool said_shorter = std::ranges::any_of(request_words::length_words, [&](const request_words::LengthWord& l) {
        return chat_rule_words::any(e, std::span<const std::string_view>(l.english));
    });
    if (*kind == -1 && !off_a_clip && !said_shorter && !chat_rule_words::any(e, {"off", "from"}) && !clip_in_hand &&
        change.clip.kind == ClipReference::Kind::None)
        return std::nullopt;
    if ((change.to_length ||
         (!english && !chat_rule_words::has(e, "off") && chat_rule_words::has(e, "from") && !clip_in_hand)) &&
        change.clip.kind == ClipReference::Kind::None)
        return std::nullopt;
    // An amount off the start or end of the video is a stretch of it, not of the chosen clip.
    if (!change.to_length && chat_rule_words::any(e, {"of the video", "of the whole video", "of my video"}))
        return std::nullopt;
    return change;
}

std::expected<double, std::string> length_change_edge(const Project& project, std::string_view clip_id,
                                                      const LengthChange& change, std::string_view named) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::unexpected(std::string("That clip is gone."));
    const Clip& clip = it->second;
    const double start = clip.start();
    const double end = start + clip.duration();
    const double length = clip.duration();
    const double wanted = change.to_length ? change.seconds : length + change.seconds;
    const auto tenths = [](double t) { return format_step_number(std::round(t * 10.0) / 10.0); };
    std::string subject(named);
    if (!subject.empty()) subject[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(subject[0])));
    const double frame = 1.0 / effective_fps(project);
    if (wanted < frame)
        return std::unexpected(fmt::format("{} is {} seconds long, so it can't be {} seconds shorter.", subject,
                                           tenths(length), format_step_number(-change.seconds)));
    if (std::abs(wanted - length) < frame / 2)
        return std::unexpected(
            fmt::format("{} is {} seconds long already, so nothing changed.", subject, tenths(length)));
    const double t = change.edge == TrimEdge::End ? start + wanted : end - wanted;
    const auto [lowest, highest] = trim_limits(project, clip_id, change.edge);
    if (t > highest + frame / 2 || t < lowest - frame / 2) {
        const double room = change.edge == TrimEdge::End ? highest - end : start - lowest;
        return std::unexpected(fmt::format(
            "{} can be at most {} seconds longer at its {}, so it can't be {} seconds "
            "long.",
            subject, tenths(std::max(room, 0.0)), change.edge == TrimEdge::End ? "end" : "start", tenths(wanted)));
    }
    return t;
}

}  // namespace core
