#pragma once
// The support side's notices over the editor: one strip under the menu bar (a crash of the last run,
// else a new version, held back while an export runs) and the rating card in the bottom-right corner.
#include <optional>

#include "app/vexel/help/help_state.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The strip of the support notices: a full-width row with the notices' tint; `id` is also its probe.
[[nodiscard]] gui::Div notice_bar(std::string_view id);

// "crash-notice" or "update-notice", or nothing.
[[nodiscard]] std::optional<gui::AnyElement> render_support_notice(const Vexel& v);
// "review-card", or nothing while the export panel, the welcome, a feedback dialog or a crash of this
// run stands in its way.
[[nodiscard]] std::optional<gui::AnyElement> render_review_card(const Vexel& v);

// The update notice's sentence: "Korvane {} is ready — {}", or "Korvane {} is ready." without notes.
[[nodiscard]] std::string update_notice_text(const UpdateNotice& offer);

}  // namespace app
