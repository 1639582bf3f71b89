/*
 * Gives a test application its fonts, icons, base text style and text-field key bindings in one
 * call.
 */
#include "app/tests/kit_fixture.hpp"

#include <memory>

#include "app/ui/kit/theme.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "gui/icon_assets.hpp"
#include "gui/keys_layer.hpp"
#include "gui/svg.hpp"
#include "gui/tests/text_fixture.hpp"

namespace kittest {

void set_up_kit(gui::App& app) {
    // The empty deleter lets the shared_ptr point at fonts owned elsewhere without freeing them.
    app.set_text_engine(
        std::shared_ptr<const gui::TextEngine>(&guitest::embedded_text(), [](const gui::TextEngine*) {}));
    app.set_icon_engine(std::make_shared<gui::SvgIcons>(std::make_shared<gui::BuiltinIcons>()));
    gui::TextStyle base;
    base.font_size_px = 14;
    base.color = app::kit::TEXT;
    app.set_base_text_style(base);
    gui::Keyboard::of(app).clear_key_bindings();
    gui::Keyboard::of(app).bind_keys(app::kit::text_input_key_bindings());
}

}  // namespace kittest
