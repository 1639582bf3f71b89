#include "app/ui/kit/tips.hpp"

#include "app/ui/kit/theme.hpp"

namespace app::kit {

// Every button of every frame carries its tip: the text is kept as written, and its key symbols
// become words only when the tip is shown.
SharedText tip_text(std::string_view text) { return std::make_shared<const std::string>(text); }
SharedText tip_text_owned(std::string text) { return std::make_shared<const std::string>(std::move(text)); }
SharedText tip_text_shared(const SharedText& text) { return text ? text : tip_text(""); }

gui::Interactivity::TooltipFn tip_builder(SharedText text) {
    return [text = std::move(text)](gui::Window&, gui::App& app) {
        SharedText shown =
            std::make_shared<const std::string>(key_symbols_to_words(text ? std::string_view(*text) : ""));
        auto tip = app.new_entity<Tip>([&](gui::Context<Tip>&) { return Tip{std::move(shown)}; });
        return gui::any_view(tip);
    };
}

gui::AnyElement Tip::render(gui::Window& window, gui::Context<Tip>&) {
    const bool lift = window.mouse_position().y > tip_lift_below_y;
    return gui::div()
        .relative()
        .when(lift, [](gui::Div& d) { d.m_t(gui::px(-tip_lift_px)); })
        .max_w(gui::px(tip_max_width_px))
        .font_family("Segoe UI")
        .p_y(gui::rems(0.25f))
        .p_x(gui::rems(0.5f))
        .rounded(6)
        .bg(RAISED)
        .border(1)
        .border_color(LINE)
        .text_size(gui::px(12))
        .text_color(TEXT)
        .child(gui::text(text ? *text : std::string()));
}

}  // namespace app::kit
