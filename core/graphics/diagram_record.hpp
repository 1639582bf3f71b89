#pragma once
// Where an infographic's Diagram lives and the sample diagram of each kind.
//
// The diagram sits under "diagram" in a text clip's style object; older documents keep it in the
// clip's open keys. Both maps are read with diagram_from_extras.

#include <optional>
#include <string>
#include <utility>

#include "core/clip.hpp"
#include "core/forms/graphic.hpp"
#include "core/json.hpp"
#include "core/project.hpp"

namespace core {

// The Diagram under "diagram" in the map; none when the key is absent or its value is unreadable
// (one bad member makes the whole value unreadable). The map is not changed.
[[nodiscard]] std::optional<Diagram> diagram_from_extras(const JsonObject& extras);

// A new map holding exactly one key, "diagram", with the diagram's JSON form.
[[nodiscard]] JsonObject diagram_extras(const Diagram& diagram);

// The sample diagram of a kind: its sample words and labels, palette 0, paper on.
[[nodiscard]] Diagram diagram_sample_texts(DiagramKind kind);

// The map of a text clip that holds its "diagram": the style object when it has the key, else the
// clip's open keys when they have it; null when neither does (the clip is ordinary text).
[[nodiscard]] const JsonObject* diagram_holder(const TextClip& clip);

// The infographic the editor panel works on: the primary selected clip's id and diagram, when that
// clip is a text clip holding a readable diagram; none otherwise (no selection included).
[[nodiscard]] std::optional<std::pair<std::string, Diagram>> edited_diagram(
    const Project& project, const std::optional<std::string>& primary_selected);

}  // namespace core
