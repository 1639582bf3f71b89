#pragma once
// Colour records kept in a clip's extras: the grade ("grade", with its three wheels and film grain),
// the green-screen key ("chromaKey") and the tone curves ("curves"). Every key is always written; no
// value is clamped. The grade's keys grain_gauge, grain_size and halation_threshold are spelled with
// underscores and have no other spelling.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/forms/form_rules.hpp"

namespace core {

enum class GrainGauge : std::uint8_t { Classic, Gauge35mm, Gauge16mm, Gauge8mm };
inline constexpr std::array<std::string_view, 4> grain_gauge_names{"classic", "gauge35mm", "gauge16mm", "gauge8mm"};
[[nodiscard]] constexpr std::string_view grain_gauge_name(GrainGauge g) { return form_enum_text(g, grain_gauge_names); }
[[nodiscard]] FormResult<GrainGauge> grain_gauge_from_value(const JsonValue& v);

struct Wheel {
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.0f;

    static constexpr std::array<std::string_view, 3> keys{"x", "y", "level"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Wheel> from_value(JsonValue value);
    friend bool operator==(const Wheel&, const Wheel&) = default;
};

struct Grade {
    Wheel shadows;
    Wheel mids;
    Wheel highlights;
    float grain = 0.0f;
    GrainGauge grain_gauge = GrainGauge::Classic;
    float grain_size = 1.0f;
    float glow = 0.0f;
    float halation = 0.0f;
    float halation_threshold = 0.8f;

    static constexpr std::array<std::string_view, 9> keys{"shadows", "mids",        "highlights",
                                                          "grain",   "grain_gauge", "grain_size",
                                                          "glow",    "halation",    "halation_threshold"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Grade> from_value(JsonValue value);
    // Every wheel value below 0.001 in size and grain, glow and halation below 0.001: the setter
    // removes the key instead of storing such a grade.
    [[nodiscard]] bool is_neutral() const;
    friend bool operator==(const Grade&, const Grade&) = default;
};

struct ChromaKey {
    std::uint8_t r = 0;  // key colour, the default green
    std::uint8_t g = 200;
    std::uint8_t b = 60;
    float strength = 0.5f;
    float soft = 0.4f;

    static constexpr std::array<std::string_view, 5> keys{"r", "g", "b", "strength", "soft"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<ChromaKey> from_value(JsonValue value);
    friend bool operator==(const ChromaKey&, const ChromaKey&) = default;
};

// (input level, output level), both 0..1; kept in the order given, never sorted.
using CurvePoint = std::array<float, 2>;

struct Curves {
    std::vector<CurvePoint> master;
    std::vector<CurvePoint> red;
    std::vector<CurvePoint> green;
    std::vector<CurvePoint> blue;

    static constexpr std::array<std::string_view, 4> keys{"master", "red", "green", "blue"};
    [[nodiscard]] JsonValue to_value() const;
    [[nodiscard]] static FormResult<Curves> from_value(JsonValue value);
    // Every point's two numbers less than 0.001 apart (empty lists included).
    [[nodiscard]] bool is_identity() const;
    friend bool operator==(const Curves&, const Curves&) = default;
};

void json_value_field_wheel(JsonObject& o, std::string_view key, const Wheel& w);
void json_value_field_grain_gauge(JsonObject& o, std::string_view key, GrainGauge g);
void json_value_field_curve(JsonObject& o, std::string_view key, const std::vector<CurvePoint>& points);

}  // namespace core
