/*
 * Reads and extends the list of caption words kept in the project's extra data. A word is
 * identified by its asset and its source times, not by its text or its place on the timeline. The
 * stored list is read whole, extended in memory and written back whole.
 */
#include "core/ops/hidden_words.hpp"

#include <cmath>

#include "core/passes/caption_words.hpp"

namespace core {

namespace {

constexpr const char* hidden_words_key = "hiddenCaptionWords";

}  // namespace

std::optional<HiddenCaptionWord> hidden_caption_word_from_json(const JsonValue& value) {
    const JsonArray* items = value.if_array();
    if (items == nullptr || items->empty() || !(*items)[0].is_string()) return std::nullopt;
    // The size is tested before the second and third elements are read; elements after the third
    // are ignored.
    if (items->size() < 3 || !(*items)[1].is_number() || !(*items)[2].is_number()) return std::nullopt;
    return HiddenCaptionWord{(*items)[0].as_string(), (*items)[1].as_double(), (*items)[2].as_double()};
}

void remember_hidden_caption_words(Project& project, const Clip& removed) {
    const auto* caption = removed.get_if<CaptionClip>();
    if (caption == nullptr) return;
    std::vector<HiddenCaptionWord> list;
    if (const JsonValue* stored = project.extra.find(hidden_words_key); stored != nullptr && stored->is_array())
        list = hidden_caption_words(stored->as_array());
    for (const CaptionWord& w : caption->words) {
        const JsonValue* asset = w.extra.find("asset");
        const JsonValue* s0 = w.extra.find("srcStart");
        const JsonValue* s1 = w.extra.find("srcEnd");
        // A word without all three source values cannot be matched to footage later, so it is
        // passed over.
        if (asset == nullptr || !asset->is_string() || s0 == nullptr || !s0->is_number() || s1 == nullptr ||
            !s1->is_number()) {
            continue;
        }
        const double a = s0->as_double();
        const double b = s1->as_double();
        bool known = false;
        // Both ends must agree: 1.2000 and 1.2004 count as the same time, being 0.0004 apart.
        // Words added by this loop are compared too, so repeats within one caption are also
        // dropped.
        for (const HiddenCaptionWord& h : list) {
            if (h.asset == asset->as_string() && std::abs(h.src_start - a) < 0.001 && std::abs(h.src_end - b) < 0.001) {
                known = true;
                break;
            }
        }
        if (!known) list.push_back({asset->as_string(), a, b});
    }
    if (list.empty()) return;
    project.extra.set(hidden_words_key, JsonValue(hidden_words_to_json(list)));
}

}  // namespace core
