#pragma once
// The template gallery over the window (category and place chips, a card per template with its Preview
// pill), the bar over the editor while a template previews, and the banner that offers to swap the
// sample pictures for the person's own clips.
#include <optional>
#include <string>

#include "app/vexel/templates/templates.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::Div template_category_chip(std::string id, std::string label, bool lit,
                                              std::optional<std::string> category, const Vexel& v);
[[nodiscard]] gui::Div template_place_chip(std::optional<TemplatePlace> current, std::string id, std::string label,
                                           TemplatePlace place, const Vexel& v);
[[nodiscard]] gui::Div template_card(const core::Template& t, std::size_t index, const Vexel& v);
// Drawn while the gallery is open, over Home or over the editor with a place chosen.
[[nodiscard]] std::optional<gui::AnyElement> render_template_gallery(Vexel& v);
// The top bar's contents while a template previews.
[[nodiscard]] std::optional<gui::AnyElement> render_template_preview_bar(const Vexel& v);
// The stage's banner while sample pictures stand in a template.
[[nodiscard]] std::optional<gui::AnyElement> render_template_samples_banner(const Vexel& v);

}  // namespace app
