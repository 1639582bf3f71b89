#include "core/panel_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <system_error>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/media_files.hpp"
#include "core/ops/queries.hpp"

namespace core {

namespace panel_lists_detail {

// The last component of a stored path, with "\" and "/" both separators and trailing separators and
// "." components ignored; ".." or no name at all gives the empty text.
std::string final_name(std::string_view path) {
    while (!path.empty()) {
        const std::size_t cut = path.find_last_of("/\\");
        const std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
        const std::string_view rest = cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut);
        if (last.empty() || last == ".") {
            path = rest;
            continue;
        }
        if (last == "..") return {};
        // A bare drive ("C:") names no file.
        if (cut == std::string_view::npos && last.size() == 2 && last[1] == ':') return {};
        return std::string(last);
    }
    return {};
}

bool is_question_word_char(char32_t c) { return base::is_alphanumeric(c) || base::is_mark(c); }

}  // namespace panel_lists_detail

namespace pld = panel_lists_detail;

std::vector<Template> templates_in_category(std::vector<Template> templates, std::optional<std::string_view> category) {
    if (!category) return templates;
    std::erase_if(templates, [&](const Template& t) { return t.category.value_or("Classics") != *category; });
    return templates;
}

bool catalog_item_installed(const CatalogItem& item, const std::optional<std::filesystem::path>& content_folder) {
    if (!content_folder) return false;
    static constexpr std::array<std::string_view, 4> folders{"templates", "caption styles", "stickers", "music"};
    std::filesystem::path p = *content_folder / folders[static_cast<std::size_t>(item.kind) % folders.size()];
    if (item.kind == CatalogKind::Template || item.kind == CatalogKind::CaptionStyle) p /= item.id + ".json";
    else p = p / item.id / "pack.json";
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

bool compare_assets_for_list(const Asset& a, const Asset& b) {
    const std::uint64_t ka = import_order(a);
    const std::uint64_t kb = import_order(b);
    if (ka != kb) return ka < kb;
    return a.name < b.name;
}

std::vector<std::string> main_track_clip_ids_at(const Project& project, double t) {
    std::vector<std::string> out;
    const std::optional<std::string> main = main_track_id(project);
    if (!main) return out;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != *main) continue;
        if (clip.start() <= t && t < clip.start() + clip.duration()) out.push_back(id);
    }
    return out;
}

std::vector<std::string> missing_brand_file_names(const BrandKit& kit) {
    std::vector<std::string> out;
    for (const std::optional<std::string>* field : {&kit.logo, &kit.intro, &kit.outro}) {
        if (!*field) continue;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(**field), ec) && !ec) continue;
        out.push_back(pld::final_name(**field));
    }
    return out;
}

std::vector<std::string> question_words(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (const base::CodePoint c : base::CodePoints(text)) {
        if (pld::is_question_word_char(c.value)) {
            word.append(text.substr(c.offset, c.size));
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::vector<std::string> question_keywords(std::string_view text) {
    std::vector<std::string> out;
    for (std::string& w : question_words(text)) {
        if (w.size() < 3) continue;
        if (std::ranges::find(question_stop_words, std::string_view(w)) != question_stop_words.end()) continue;
        while (!w.empty() && w.back() == 's') w.pop_back();
        out.push_back(std::move(w));
    }
    return out;
}

bool asks_what_video_holds(std::string_view question) {
    static constexpr std::string_view phrases[] = {
        "what is in my video", "whats in my video", "what s in my video", "what is in the video", "whats in the video",
        "what s in the video", "what is in this video", "whats in this video", "what does my video have",
        "what does the video have", "what is on my timeline", "whats on my timeline", "describe my video",
        "describe the video", "video mein kya hai", "video me kya hai", "video main kya hai",
        // Hinglish counts clips in the singular ("kitne clip hain"), as Hindi does in Devanagari.
        "kitne clip", "kitni clip", "\u0915\u093F\u0924\u0928\u0947 \u0915\u094D\u0932\u093F\u092A",
        "\u0915\u093F\u0924\u0928\u0940 \u0915\u094D\u0932\u093F\u092A",
        "\u0935\u0940\u0921\u093F\u092F\u094B \u092E\u0947\u0902 \u0915\u094D\u092F\u093E "
        "\u0939\u0948"};
    // How long the video is, or how many clips it has: a count or a length asked of the project.
    static constexpr std::string_view measures[] = {"how long",    "how many", "how much", "length of",
                                                    "duration of", "kitna",    "kitni",    "kitne",
                                                    "कितना",       "कितनी",    "कितने"};
    static constexpr std::string_view projects[] = {"my video",    "this video",   "the video",    "video",
                                                    "my project",  "the project",  "the timeline", "clips",
                                                    "whole thing", "entire thing", "वीडियो"};
    // "how long should a reel be", "how do I …": advice and how-to stay help questions.
    static constexpr std::string_view advice[] = {"should", "can i", "do i", "to make", "to add", "best", "ideal"};
    std::string p = prepare_text(question);
    // "how many clips do i have": what one has is asked, no how-to.
    for (std::string_view have : {" do i have ", " do we have ", " have i got ", " have we got "})
        if (const std::size_t at = p.find(have); at != std::string::npos) p.replace(at, have.size(), " there are ");
    const auto says = [&](std::span<const std::string_view> words) {
        return std::ranges::any_of(words, [&](std::string_view w) { return has_word(p, w); });
    };
    // "what's the total length": the whole is the project's, whatever it is called.
    static constexpr std::string_view asks[] = {"what", "whats", "how", "tell me"};
    static constexpr std::string_view totals[] = {"total length", "total duration", "total runtime",
                                                  "total time",   "overall length", "runtime"};
    // "what's on the timeline", "what is in this project": what the whole holds, however it is named.
    bool holds = false;
    for (std::string_view ask : {"what is", "whats", "what s"})
        for (std::string_view at : {"in", "on"})
            for (std::string_view whose : {"my", "the", "this"})
                for (std::string_view whole : {"video", "timeline", "project"})
                    holds = holds || has_word(p, fmt::format("{} {} {} {}", ask, at, whose, whole));
    return holds || says(phrases) || (says(measures) && says(projects) && !says(advice)) ||
           (says(asks) && says(totals) && !says(advice));
}

namespace {
// Whether a word of `text` begins with `keyword`: a keyword is a word's stem ("caption" of "captions"), never a piece
// from inside another word ("phone" of "microphone").
bool begins_a_word(const std::vector<std::string>& text, std::string_view keyword) {
    return std::ranges::any_of(text, [&](std::string_view w) { return w.starts_with(keyword); });
}
}  // namespace

std::optional<std::string> answer_where_question(std::string_view question, const std::vector<GuideEntry>& guide) {
    const std::vector<std::string> words = question_keywords(base::to_lower(question));
    if (words.empty()) return std::nullopt;
    const GuideEntry* best = nullptr;
    int best_score = 0;
    for (const GuideEntry& e : guide) {
        const std::vector<std::string> name = question_words(base::to_lower(e.name));
        const std::vector<std::string> place = question_words(base::to_lower(e.place));
        const std::vector<std::string> about = question_words(base::to_lower(e.about));
        int score = 0;
        for (const std::string& w : words) {
            if (begins_a_word(name, w)) score += 5;
            if (begins_a_word(place, w)) score += 2;
            if (begins_a_word(about, w)) score += 1;
        }
        if (score > best_score) {
            best_score = score;
            best = &e;
        }
    }
    if (!best) return std::nullopt;
    return std::string(best->name) + ": find it in " + std::string(best->place) + ". " + std::string(best->about);
}

}  // namespace core
