#pragma once
// Small lists the main window's panels ask for: the template gallery's category filter, whether a
// catalog item is installed, the media list's order, the main-track clips under a time, the brand
// files that cannot be found, and the keywords of a question typed to the assistant.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/template.hpp"
#include "core/project.hpp"

namespace core {

// A template without a category belongs to "Classics"; no category keeps every template.
[[nodiscard]] std::vector<Template> templates_in_category(std::vector<Template> templates,
                                                          std::optional<std::string_view> category);
// Whether the item's file ("<id>.json", or "<id>/pack.json" for stickers and music) exists in its
// kind's folder under the content folder; false without a content folder.
[[nodiscard]] bool catalog_item_installed(const CatalogItem& item,
                                          const std::optional<std::filesystem::path>& content_folder);
// Media list order: numbered imports ("importOrder") first, then by name byte by byte. Use with a
// stable sort over the assets in id order.
[[nodiscard]] bool compare_assets_for_list(const Asset& a, const Asset& b);

// The clips on the main track with start <= t < start + duration, in id order.
[[nodiscard]] std::vector<std::string> main_track_clip_ids_at(const Project& project, double t);
// The final names of the logo, intro and outro files that are set but cannot be found, in that order.
[[nodiscard]] std::vector<std::string> missing_brand_file_names(const BrandKit& kit);

inline constexpr std::array<std::string_view, 44> question_stop_words{
    "how",  "do",   "does",  "did",   "i",     "the",  "a",    "an",    "to",    "where",  "is",
    "are",  "what", "can",   "my",    "you",   "it",   "of",   "in",    "on",    "and",    "me",
    "show", "tell", "about", "kaise", "kahan", "add",  "make", "use",   "using", "change", "get",
    "set",  "put",  "find",  "turn",  "want",  "need", "work", "works", "this",  "that",   "with"};

// The runs of letters, marks and numbers of any script, in order.
[[nodiscard]] std::vector<std::string> question_words(std::string_view text);
// Words of three bytes or more that are not stop words, each without its trailing "s"s; repeats kept.
[[nodiscard]] std::vector<std::string> question_keywords(std::string_view text);

// One entry of the feature guide, as the guide writes it.
struct GuideEntry {
    std::string_view name;
    std::string_view place;
    std::string_view about;
};
// The best-scoring guide entry for a where-or-how question ("{name}: find it in {place}. {about}"), or
// none when no keyword matches any entry. Earlier entries win ties.
[[nodiscard]]  // Whether the question asks what the video itself holds ("what is in my video?", "mere video mein
// kya hai"): a question about the project, answered from it, not from the feature guide.
[[nodiscard]] bool
asks_what_video_holds(std::string_view question);
[[nodiscard]] std::optional<std::string> answer_where_question(std::string_view question,
                                                               const std::vector<GuideEntry>& guide);

}  // namespace core
