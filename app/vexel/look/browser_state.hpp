#pragma once
// What the effects and transitions browser keeps between renders: the group chosen with a chip and
// its search box. Whether it is open, the hovered card and the preview pictures are the previews'
// state (`PreviewState`), which the picker ticker shares. UI thread.
#include <optional>
#include <string>

#include "app/vexel/kit/search_field.hpp"

namespace app {

struct Vexel;

struct EffectsBrowserState {
    std::optional<std::string> group;  // none: "All"
    DrawerSearch search;               // made the first time the browser opens
};

// Reached through the view, which need not be whole here.
[[nodiscard]] EffectsBrowserState& browser_of(Vexel& v);
[[nodiscard]] const EffectsBrowserState& browser_of(const Vexel& v);

}  // namespace app
