/*
 * Produces the display text of a caption's words, hiding those a bleep covers. The project setting
 * is read once per call and picks the mode; each word is then compared with the bleeps on the
 * project's timeline, and the covered ones go through mask_word.
 */
#include "core/graphics/caption_words.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "core/chat/words.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

std::string_view bleep_mask(const Project& project) {
    if (const JsonValue* v = project.extra.find("bleepMask"); v != nullptr)
        if (const std::string* s = v->if_string(); s != nullptr && (*s == "none" || *s == "tag"))
            return *s == "none" ? std::string_view("none") : std::string_view("tag");
    return "first";
}

std::string mask_word(std::string_view text, std::string_view mask) {
    if (mask == "tag") return "[bleep]";
    if (mask == "none") return std::string(text);
    std::size_t letters = 0;
    for (base::CodePoint c : base::CodePoints(text))
        if (base::is_alphanumeric(c.value)) ++letters;
    return masked_word(text, letters);
}

std::vector<std::string> masked_caption_words(const Project& project, const CaptionClip& clip) {
    std::vector<std::string> out;
    out.reserve(clip.words.size());
    const std::string_view mask = bleep_mask(project);
    if (mask == "none") {
        for (const CaptionWord& w : clip.words) out.push_back(w.text);
        return out;
    }
    std::vector<const BleepClip*> bleeps = bleep_clip_list(project);
    sort_bleeps_by_start(bleeps);
    for (const CaptionWord& w : clip.words) {
        // Word times count from the clip's start, bleep times from the project's.
        const double ws = clip.start + w.start;
        const double we = clip.start + w.end;
        // The small allowance lets an exact half pass despite rounding: a word from 1.0 to 1.4
        // needs 0.199999, and a bleep starting at 1.2 overlaps it by 0.2.
        const double need = std::max(we - ws, 0.001) * 0.5 - 0.000001;
        bool masked = false;
        // Each bleep is measured alone; two that each cover a third of the word do not add up.
        for (const BleepClip* b : bleeps) {
            double bs = b->start;
            double be = b->start + b->duration;
            // A start that is no number makes the end no number too, so such a bleep counts as
            // covering the whole word.
            if (std::isnan(bs)) bs = ws;
            if (std::isnan(be)) be = we;
            const double overlap = std::min(we, be) - std::max(ws, bs);
            if (overlap > -0.000000001 && overlap >= need) {
                masked = true;
                break;
            }
        }
        out.push_back(masked ? mask_word(w.text, mask) : w.text);
    }
    return out;
}

}  // namespace core
