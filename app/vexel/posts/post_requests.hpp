#pragma once
// What a language model is asked for one social post (the site and tone tables, the video text,
// the request record), the tidying of its answer, and the check that an answer keeps to the scripts
// of the video's own words. Pure functions; the posts job and the panel call them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace app {

struct PostPlatform {
    std::string_view name;
    std::string_view instruction;
    std::uint32_t max_tokens = 0;
};

struct PostTone {
    std::string_view name;
    std::string_view description;
};

// Indexed by site: 0 Instagram, 1 TikTok, 2 YouTube, 3 X, 4 LinkedIn.
extern const std::array<PostPlatform, 5> post_platforms;
extern const std::array<PostTone, 4> post_tones;
inline constexpr std::size_t youtube_site = 2;

// {system, user, max_tokens, seed}, in that key order. The indexes lie within the tables.
[[nodiscard]] core::JsonValue build_post_request(std::size_t platform, std::size_t tone, std::string_view video_text,
                                                 std::uint32_t seed);
// The words joined by single blanks; past 1,500 words the first 1,000, " […] " and the last 500.
[[nodiscard]] std::string post_video_text(const std::vector<std::string>& words);

// Adds the block (code point / 128) of every script letter of `text` to `blocks`: an Alphabetic
// character from U+0250 up, or one in U+3000–U+303F or U+FF00–U+FFEF.
void script_blocks(std::string_view text, std::set<std::uint32_t>& blocks);
// The post holds a script letter whose block the video text does not use.
[[nodiscard]] bool has_foreign_script(std::string_view post, std::string_view video_text);
// The post without those letters, each line's trailing white space and the ends trimmed.
[[nodiscard]] std::string strip_foreign_script(std::string_view post, std::string_view video_text);

// The answer without markdown emphasis, label lines, an introduction line or quotation marks
// around the whole post.
[[nodiscard]] std::string clean_post_text(std::string_view raw);

}  // namespace app
