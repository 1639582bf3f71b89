/*
 * Stores a Diagram in a JSON map under one key, reads it back, and finds the one belonging to the
 * selected clip. edited_diagram goes from the id to the clip, then through diagram_holder and
 * diagram_from_extras, giving none at the first step that fails.
 */
#include "core/graphics/diagram_record.hpp"

#include <string>
#include <vector>

namespace core {

std::optional<Diagram> diagram_from_extras(const JsonObject& extras) {
    const JsonValue* value = extras.find("diagram");
    if (value == nullptr || !value->is_object()) return std::nullopt;
    auto read = Diagram::from_value(*value);
    if (!read) return std::nullopt;
    return std::move(*read);
}

JsonObject diagram_extras(const Diagram& diagram) {
    JsonObject out;
    out.set("diagram", diagram.to_value());
    return out;
}

// Texts line up by index with those the boxes of diagram_layout ask for, so both must change
// together.
Diagram diagram_sample_texts(DiagramKind kind) {
    Diagram d;
    d.kind = kind;
    d.palette = 0;
    d.paper = true;
    switch (kind) {
    case DiagramKind::Flow:
        d.texts = {"Intro", "First idea", "Second idea"};
        // "Transition" is label 1, carried by the link from the second box to the third.
        d.labels = {"", "Transition"};
        break;
    case DiagramKind::Branch: d.texts = {"Main idea", "First part", "Second part"}; break;
    case DiagramKind::OneToFour:
        d.texts = {"Main idea", "Part 1", "Part 2", "Part 3", "Part 4"};
        d.labels = {"Then", "Then", "Then"};
        break;
    case DiagramKind::Compare: d.texts = {"Before", "After", "vs"}; break;
    case DiagramKind::Steps: d.texts = {"Plan it", "Film it", "Edit it", "Post it"}; break;
    case DiagramKind::Timeline:
        // Indexes 0 to 3 fill the circles on the axis, 4 to 7 the boxes beside them.
        d.texts = {"2021", "2022", "2023", "2024", "The start", "Growing", "Big change", "Today"};
        break;
    case DiagramKind::Cycle: d.texts = {"Idea", "Make", "Share", "Learn"}; break;
    }
    return d;
}

// Tests for the key alone, so an unreadable value in the style still hides one in the open keys.
// The pointer leads into the clip and must not outlive it.
const JsonObject* diagram_holder(const TextClip& clip) {
    if (const JsonObject* style = clip.style.if_object(); style != nullptr && style->contains("diagram")) return style;
    if (clip.extra.contains("diagram")) return &clip.extra;
    return nullptr;
}

std::optional<std::pair<std::string, Diagram>> edited_diagram(const Project& project,
                                                              const std::optional<std::string>& primary_selected) {
    if (!primary_selected) return std::nullopt;
    const auto it = project.clips.find(*primary_selected);
    if (it == project.clips.end()) return std::nullopt;
    const auto* text = it->second.get_if<TextClip>();
    if (text == nullptr) return std::nullopt;
    const JsonObject* holder = diagram_holder(*text);
    if (holder == nullptr) return std::nullopt;
    // A holder has the key, but its value may still fail to read.
    auto diagram = diagram_from_extras(*holder);
    if (!diagram) return std::nullopt;
    return std::pair{it->first, std::move(*diagram)};
}

}  // namespace core
