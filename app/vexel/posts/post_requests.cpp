/*
 * Turns the text spoken in a video into a model request for one social post, and tidies the raw
 * answer. A request combines one row of each table with the video text, which post_video_text
 * keeps to a bounded number of words. On the way back, clean_post_text removes formatting and
 * wrapping, while has_foreign_script and strip_foreign_script compare a post with the script
 * blocks found in the video text. The functions share nothing but the constant tables and texts,
 * and hand results back as new values or, in script_blocks, through the caller's set.
 */
#include "app/vexel/posts/post_requests.hpp"

#include <utility>

#include "app/shell/shell_utils.hpp"
#include "base/unicode.hpp"

namespace app {

// The row position is the site index that build_post_request takes, and youtube_site relies on
// YouTube staying at 2, so reordering rows would send the wrong instruction for a site.
const std::array<PostPlatform, 5> post_platforms = {{
    {"Instagram",
     "Write an Instagram caption for this video. Start with one short line that makes people stop scrolling. Then 2 "
     "or 3 short sentences about what the video shows. Finish with a question or a call to action, then a blank line "
     "and 6 to 8 relevant hashtags. At most 120 words.",
     260},
    {"TikTok",
     "Write a TikTok caption for this video. One or two punchy lines, casual, at most 30 words, then 4 or 5 relevant "
     "hashtags on the same line.",
     120},
    {"YouTube",
     "Write a YouTube Shorts title and description for this video. First line: `Title:` then a title of at most 60 "
     "characters that makes people curious, without clickbait lies. Then a blank line, then `Description:` and 2 or "
     "3 sentences saying what the video covers, then 3 hashtags.",
     220},
    {"X",
     "Write a post for X (Twitter) about this video. At most 240 characters in all, one clear thought, plain words, "
     "at most 2 hashtags.",
     110},
    {"LinkedIn",
     "Write a LinkedIn post about this video. A first line that states the point. Then 3 short paragraphs: the "
     "problem, what the video shows, and the takeaway. Professional but human, no buzzwords. End with a question for "
     "readers and 3 hashtags. At most 150 words.",
     320},
}};

// Each description is placed between "The tone: " and a full stop, so it carries no closing stop
// of its own.
const std::array<PostTone, 4> post_tones = {{
    {"Friendly", "warm and friendly, like talking to a friend"},
    {"Professional", "clear and professional"},
    {"Funny", "light and funny, with a little wit"},
    {"Bold", "bold and confident, with strong short sentences"},
}};

namespace post_requests_detail {

// These rules are only a request to the model. clean_post_text still removes bold marks and outer
// quotation marks, and the script check covers answers that drift into another writing system.
constexpr std::string_view system_text =
    "You write social media posts for video creators. You are given what is said in a video. Write only the post "
    "itself: no introduction, no explanation, no headings or labels, no quotation marks around it. Plain text only: "
    "no markdown, no asterisks. Only say things the video supports; don't invent numbers or times. Write in the same "
    "language as the video.";

// Letters below U+0250, which include accented Latin ones such as é, return false and so can never
// make a post foreign.
bool is_script_letter(char32_t c) {
    return (c >= 0x250 && base::is_alphabetic(c)) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The search resumes at the erase position, so marks that move up into it are caught too: "****"
// becomes empty, while "***" leaves one asterisk. `what` must not be empty, or the loop would
// never end.
void erase_all(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// Lines at "\n", a "\r" just before the "\n" dropped.
std::vector<std::string> split_lines(std::string_view text) {
    // There is always at least one line: empty text gives one empty line, and "a\n" gives "a" and
    // an empty line, so join_lines restores the final newline.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) {
            lines.emplace_back(text.substr(from));
            return lines;
        }
        std::string_view line = text.substr(from, nl - from);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        from = nl + 1;
    }
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::string trimmed(std::string_view text) { return std::string(base::trim_white_space(text)); }

// Counts matches that do not overlap. An empty mark would keep the loop at the same position for
// ever.
std::size_t count_of(std::string_view text, std::string_view mark) {
    std::size_t n = 0;
    for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + mark.size())) ++n;
    return n;
}

// A bold title the writer ran into the first sentence ("**Sunset sail** We took…") gets a line of its
// own, so removing the marks cannot join the two. Only a title with no stop of its own followed by a
// new sentence (a capital letter) counts: "**Boat** day" is a bold word, "**Done.** Next" has its stop.
std::string title_on_its_own_line(std::string_view text) {
    const std::string_view t = base::trim_white_space(text);
    for (const std::string_view mark : {std::string_view("**"), std::string_view("__")}) {
        if (!t.starts_with(mark)) continue;
        const std::size_t close = t.find(mark, mark.size());
        const std::size_t line_end = t.find('\n');
        // The closing mark has to be on the first line; otherwise the bold run is not a title and
        // the other mark is tried.
        if (close == std::string_view::npos || (line_end != std::string_view::npos && close > line_end)) continue;
        const std::string title = trimmed(t.substr(mark.size(), close - mark.size()));
        const std::string_view rest = base::trim_white_space(t.substr(close + mark.size()));
        if (title.empty() || rest.empty() || !(rest.front() >= 'A' && rest.front() <= 'Z')) continue;
        if (std::string_view(".!?:;,").find(title.back()) != std::string_view::npos || title.ends_with("\u2026"))
            continue;
        // `rest` is already trimmed, so any gap after the title, even a blank line, becomes this
        // single newline.
        return title + "\n" + std::string(rest);
    }
    return std::string(text);
}

}  // namespace post_requests_detail

core::JsonValue build_post_request(std::size_t platform, std::size_t tone, std::string_view video_text,
                                   std::uint32_t seed) {
    // at() throws std::out_of_range for an index beyond the table instead of reading past it.
    const PostPlatform& p = post_platforms.at(platform);
    std::string user(p.instruction);
    user += "\nThe tone: ";
    user += post_tones.at(tone).description;
    user += ".\n\nWhat's said in the video:\n";
    user += video_text;
    core::JsonObject o;
    o.set("system", std::string(post_requests_detail::system_text));
    o.set("user", std::move(user));
    o.set("max_tokens", p.max_tokens);
    o.set("seed", seed);
    return core::JsonValue(std::move(o));
}

std::string post_video_text(const std::vector<std::string>& words) {
    const auto join = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) out += ' ';
            out += words[i];
        }
        return out;
    };
    if (words.size() <= 1500) return join(0, words.size());
    // The two parts cannot overlap, since there are at least 1,501 words here. With exactly 1,501,
    // indexes 0 to 999 and 1001 to 1500 are kept and a single word is dropped.
    return join(0, 1000) + " [\u2026] " + join(words.size() - 500, words.size());
}

// Adds to the set without clearing it. Cyrillic д (U+0434, 1076) gives block 8 and Greek α
// (U+03B1, 945) gives block 7, so the two scripts stay apart.
void script_blocks(std::string_view text, std::set<std::uint32_t>& blocks) {
    for (const char32_t c : base::decode_utf8(text))
        if (post_requests_detail::is_script_letter(c)) blocks.insert(static_cast<std::uint32_t>(c) / 128);
}

// When the video text has no script letters, `known` is empty and the first script letter in the
// post is enough to return true.
bool has_foreign_script(std::string_view post, std::string_view video_text) {
    std::set<std::uint32_t> known;
    script_blocks(video_text, known);
    for (const char32_t c : base::decode_utf8(post))
        if (post_requests_detail::is_script_letter(c) && !known.contains(static_cast<std::uint32_t>(c) / 128))
            return true;
    return false;
}

std::string strip_foreign_script(std::string_view post, std::string_view video_text) {
    namespace d = post_requests_detail;
    std::set<std::uint32_t> known;
    script_blocks(video_text, known);
    std::u32string kept;
    for (const char32_t c : base::decode_utf8(post))
        if (!d::is_script_letter(c) || known.contains(static_cast<std::uint32_t>(c) / 128)) kept.push_back(c);
    // Lines are trimmed after the letters are gone, because a removal can leave blanks at a line's
    // end: with an English video, "Nice день" becomes "Nice " and then "Nice".
    std::vector<std::string> lines = d::split_lines(base::encode_utf8(kept));
    for (std::string& line : lines) {
        const std::string_view t = base::trim_white_space(line);
        // Only the end is trimmed: the leading white space of a line stays.
        const std::size_t keep = t.empty() ? 0 : static_cast<std::size_t>(t.data() + t.size() - line.data());
        line.resize(keep);
    }
    return d::trimmed(d::join_lines(lines));
}

std::string clean_post_text(std::string_view raw) {
    namespace d = post_requests_detail;
    // Has to run before the marks are erased, as they are the only sign of where the title ends.
    std::string text = d::title_on_its_own_line(raw);
    d::erase_all(text, "**");
    d::erase_all(text, "__");
    std::vector<std::string> lines;
    for (std::string& line : d::split_lines(text))
        if (keep_post_line(line)) lines.push_back(std::move(line));
    // The checks below look at the very first and last characters, so the outer white space must
    // be gone by now.
    text = d::trimmed(d::join_lines(lines));

    const std::size_t nl = text.find('\n');
    if (nl != std::string::npos) {
        const std::string first = text.substr(0, nl);
        const std::string lower = base::to_lower(first);
        const bool opener = lower.starts_with("here") || lower.starts_with("sure") || lower.starts_with("caption:") ||
                            lower.starts_with("post:");
        const std::string_view first_view = first;
        const std::string_view t = base::trim_white_space(first_view);
        const bool colon =
            !t.empty() &&
            first_view.substr(0, static_cast<std::size_t>(t.data() + t.size() - first.data())).ends_with(':');
        // Both tests must hold: "Here's your caption:" is dropped, but "Here we go!" stays. A
        // one-line answer never gets here, so it cannot be emptied by this step.
        if (opener && colon) text = d::trimmed(std::string_view(text).substr(nl + 1));
    }

    constexpr std::array<std::pair<std::string_view, std::string_view>, 2> pairs = {{
        {"\"", "\""},
        {"\u201C", "\u201D"},
    }};
    // Straight quotes are handled first and the loop goes on after unwrapping, so curly quotes
    // nested directly inside straight ones are removed as well.
    for (const auto& [open, close] : pairs) {
        // The straight mark opens and closes, so counting it once avoids doubling the total. A
        // total other than 2 means further quotations in the post, and its marks are left alone.
        const std::size_t count =
            open == close ? d::count_of(text, open) : d::count_of(text, open) + d::count_of(text, close);
        const bool starts = text.starts_with(open);
        if (starts && text.ends_with(close) && count == 2 && base::code_point_count(text) > 2) {
            text = d::trimmed(std::string_view(text).substr(open.size(), text.size() - open.size() - close.size()));
            continue;
        }
        // The quotation covers only the start of the post: "Sunset sail" is out now, with the
        // first two words quoted, loses both marks and keeps the rest of the sentence.
        if (starts && count == 2) {
            const std::size_t end = text.find(close, open.size());
            if (end != std::string::npos) {
                std::string joined = text.substr(open.size(), end - open.size());
                joined += std::string_view(text).substr(end + close.size());
                return d::trimmed(joined);
            }
        }
    }
    return text;
}

}  // namespace app
