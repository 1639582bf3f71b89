#pragma once
// Drawing records with JSON forms: a line or arrow (LineShape) and a drawn shape (Graphic), both carried
// by a text style, and an infographic (Diagram) kept in a clip's extras under "diagram".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/form_rules.hpp"

namespace core {

struct LineShape {
    float dx = 0.0f;
    float dy = 0.0f;
    float bend = 0.0f;
    bool dashed = false;
    bool head = false;

    // All five keys are required; the array form has exactly five elements.
    static constexpr std::array<std::string_view, 5> keys{"dx", "dy", "bend", "dashed", "head"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<LineShape> from_value(JsonValue value);
    // One record from JSON text at the reader (a key written twice fails).
    [[nodiscard]] static FormResult<LineShape> from_json(JsonReader& r);
    friend bool operator==(const LineShape&, const LineShape&) = default;
};

enum class GKind : std::uint8_t { Rect, Ellipse, Triangle, Diamond, Star, Line };
inline constexpr std::array<std::string_view, 6> gkind_names{"rect", "ellipse", "triangle", "diamond", "star", "line"};
[[nodiscard]] constexpr std::string_view gkind_name(GKind k) { return form_enum_text(k, gkind_names); }
[[nodiscard]] FormResult<GKind> gkind_from_value(const JsonValue& v);
[[nodiscard]] FormResult<GKind> gkind_from_json(JsonReader& r);

struct Graphic {
    GKind kind = GKind::Rect;
    float w = 0.3f;
    float h = 0.12f;
    float dx = 0.25f;
    float dy = 0.0f;
    float bend = 0.0f;
    std::optional<std::string> fill = std::string("#E8852B");  // null in the form: no fill
    std::optional<std::string> stroke;
    float thick = 0.008f;
    float round = 0.35f;
    bool dashed = false;
    bool head_start = false;
    bool head_end = false;
    bool count = false;
    float rotation = 0.0f;  // degrees; not part of the form (read as 0, never written)

    static constexpr std::array<std::string_view, 14> keys{"kind",   "w",         "h",       "dx",    "dy",
                                                           "bend",   "fill",      "stroke",  "thick", "round",
                                                           "dashed", "headStart", "headEnd", "count"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Graphic> from_value(JsonValue value);
    [[nodiscard]] static FormResult<Graphic> from_json(JsonReader& r);
    // 0 to 13 for the keys above, 14 for any other text (a member to skip).
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    friend bool operator==(const Graphic&, const Graphic&) = default;
};

enum class DiagramKind : std::uint8_t { Flow, Branch, OneToFour, Compare, Steps, Timeline, Cycle };
inline constexpr std::array<std::string_view, 7> diagram_kind_names{"flow",  "branch",   "oneToFour", "compare",
                                                                    "steps", "timeline", "cycle"};
[[nodiscard]] constexpr std::string_view diagram_kind_name(DiagramKind k) {
    return form_enum_text(k, diagram_kind_names);
}
[[nodiscard]] FormResult<DiagramKind> diagram_kind_from_value(const JsonValue& v);

struct Diagram {
    DiagramKind kind = DiagramKind::Flow;
    std::vector<std::string> texts;
    std::vector<std::string> labels;
    std::uint64_t palette = 0;
    bool paper = false;

    static constexpr std::array<std::string_view, 5> keys{"kind", "texts", "labels", "palette", "paper"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Diagram> from_value(JsonValue value);
    friend bool operator==(const Diagram&, const Diagram&) = default;
};

// An optional record: null gives none, anything else is read as the record.
[[nodiscard]] FormResult<std::optional<LineShape>> line_shape_opt_from_value(JsonValue value);
[[nodiscard]] FormResult<std::optional<Graphic>> graphic_opt_from_value(JsonValue value);

// The same from JSON text at the reader.
[[nodiscard]] FormResult<std::optional<LineShape>> optional_line_shape_from_json(JsonReader& r);
[[nodiscard]] FormResult<std::optional<Graphic>> optional_graphic_from_json(JsonReader& r);

void json_value_field_line(JsonObject& o, const std::optional<LineShape>& line);
void json_value_field_graphic(JsonObject& o, const std::optional<Graphic>& graphic);

}  // namespace core
