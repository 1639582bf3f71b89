#pragma once
// The fixed geometry of every diagram kind, tall and wide, and where a connector between two parts
// starts and ends. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/forms/graphic.hpp"
#include "core/forms/text_style.hpp"
#include "core/frame_format.hpp"

namespace core {

// A box shows the diagram's text at an index, or a fixed literal.
struct BoxText {
    std::variant<std::size_t, std::string_view> value;
    [[nodiscard]] static BoxText at(std::size_t i) { return BoxText{i}; }
    [[nodiscard]] static BoxText literal(std::string_view s) { return BoxText{s}; }
    friend bool operator==(const BoxText&, const BoxText&) = default;
};

struct LayoutBox {
    BoxText text;
    std::uint32_t color = 0;  // palette slot, taken mod 6
    float x = 0.5f;           // centre, fractions of the frame
    float y = 0.5f;
    float size = 0.0f;     // text style size
    float box_min = 0.0f;  // least box width, fraction of the frame width
    StyleShape shape = StyleShape::Rounded;
    friend bool operator==(const LayoutBox&, const LayoutBox&) = default;
};

struct ConnectorPoint {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const ConnectorPoint&, const ConnectorPoint&) = default;
};
// A box by index or a fixed point.
using ConnectorEnd = std::variant<std::size_t, ConnectorPoint>;

struct Connector {
    std::optional<std::size_t> label;
    ConnectorEnd from;
    ConnectorEnd to;
    float bend = 0.0f;
    bool dashed = false;
    bool head = false;
    friend bool operator==(const Connector&, const Connector&) = default;
};

struct LayoutStep {
    enum class Part : std::uint8_t { Box, Connector };
    Part part = Part::Box;
    std::size_t index = 0;
    friend bool operator==(const LayoutStep&, const LayoutStep&) = default;
};

struct DiagramLayout {
    std::vector<LayoutBox> boxes;
    std::vector<Connector> connectors;
    std::vector<LayoutStep> order;
};

// The nominal pixel size of a frame format (Portrait 1080 x 1920 ... Custom its own size).
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> nominal_frame_size(FrameFormat format);
// Height at least width.
[[nodiscard]] bool is_portrait_size(std::uint32_t width, std::uint32_t height);

[[nodiscard]] DiagramLayout diagram_layout(DiagramKind kind, bool portrait);

// Seconds after the diagram's start at which step k of the order comes in: 0.3 + 0.45 k.
[[nodiscard]] double diagram_step_time(std::size_t k);

struct ConnectorSpan {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // frame fractions
};
// The points between which a connector is drawn, stopping short of the boxes it joins; none when the
// two ends (with their gaps) overlap along the line. W and H are the nominal frame size.
[[nodiscard]] std::optional<ConnectorSpan> connector_ends(const Connector& connector,
                                                          const std::vector<LayoutBox>& boxes, bool portrait,
                                                          std::uint32_t width, std::uint32_t height);

}  // namespace core
