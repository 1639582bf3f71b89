// An effect's further settings as rows of option chips. The rows follow the slots the effect's kind
// uses; every chip is one edit with undo of the primary clip's effect.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <tuple>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace effect_controls_detail {

// The label is both the chip's text and the source of its id through option_id, so rewording a
// label changes the id as well.
struct Option {
    std::string_view label;
    float value;
};

// "effectctl-" + key + "-" + the label in lower case with blanks as hyphens ("effectctl-ease-0.3-s").
std::string option_id(std::string_view key, std::string_view label) {
    // Only blanks and the letters A to Z are changed; digits, dots and percent signs go through as
    // they are. "Blow left" under "angle" gives "effectctl-angle-blow-left", and "25%" under "mix"
    // gives "effectctl-mix-25%".
    std::string id = "effectctl-" + std::string(key) + "-";
    for (char c : label) id += c == ' ' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return id;
}

// The same 64 goes to labelled_row for every row, so the rows of all settings are laid out alike.
gui::AnyElement control_row(std::string heading, std::vector<gui::AnyElement> chips) {
    return inspector_ui::labelled_row(std::move(heading), std::move(chips), 64);
}

// Number rows: a chip is chosen when the setting lies within 0.01 of it; options above `top` are left out.
std::vector<gui::AnyElement> number_chips(const gui::WeakEntity<Vexel>& view, std::string_view key, EffectParam param,
                                          std::span<const Option> options, float current, float top) {
    std::vector<gui::AnyElement> chips;
    for (const Option& o : options) {
        // The tiny allowance keeps an option that equals the cap from being dropped by float
        // rounding. With a cap of 1.5, "Fast" at 1.5 stays and "Faster" at 2.0 is left out.
        if (o.value > top + 0.000001f) continue;
        // A setting of 0.995 lights the chip for 1.0, while 1.2 lights none, so a value between
        // the options shows as no choice. The handler copies the parameter and the value, because
        // it runs after the loop's reference is gone.
        chips.emplace_back(
            inspector_chip(option_id(key, o.label), std::string(o.label), std::abs(current - o.value) < 0.01f)
                .on_click(inspector_ui::on_view_click(
                    view, [param, value = o.value](Vexel& x) { edit_with_undo_effect_param(x, param, value); })));
    }
    return chips;
}

// The key goes into the element's id, the label into the tip, and the colour is packed as
// 0xRRGGBB.
struct Swatch {
    std::string_view key;
    std::string_view label;
    std::uint32_t rgb;
};
constexpr Swatch swatches[] = {{"white", "White", 0xFFFFFF},   {"gold", "Gold", 0xFFC83C},
                               {"orange", "Orange", 0xFF781E}, {"red", "Red", 0xEB3232},
                               {"green", "Green", 0x3CDC5A},   {"cyan", "Cyan", 0x28D2FF},
                               {"blue", "Blue", 0x3C78FF},     {"pink", "Pink", 0xFF64BE}};

// Each cast keeps the lowest eight bits, so no masking is needed after the shifts: 0xFFC83C gives
// 255, 200 and 60.
std::array<std::uint8_t, 3> channels(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

}  // namespace effect_controls_detail

// `effect` is read only to decide which chips look chosen; the clicks change the project through
// the edit functions. A row appears when the effect's kind uses its slot, so switching the kind
// changes the set of rows at the next build.
gui::AnyElement render_effect_controls(Vexel& v, const core::ClipEffect& effect) {
    using namespace effect_controls_detail;
    using inspector_ui::on_view_click;
    using K = core::ClipEffectKind;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    const auto kind = static_cast<std::uint8_t>(effect.kind);
    // The slot test takes plain bytes, so the kind is cast once above and the slot here.
    const auto has = [&](media::EffectSlot slot) {
        return media::effect_kind_has_param(kind, static_cast<std::uint8_t>(slot));
    };
    // The builder calls consume the element they are made on, so each row moves the column in and
    // assigns the result back. Without the assignment the column would be left moved from.
    auto column = gui::div().flex_col().gap(rems(0.5f));

    static constexpr Option speeds[] = {{"Slow", 0.5f}, {"Normal", 1.0f}, {"Fast", 1.5f}, {"Faster", 2.0f}};
    static constexpr Option amounts[] = {{"Fewer", 0.5f}, {"Normal", 1.0f}, {"More", 1.5f}, {"Lots", 2.0f}};
    static constexpr Option sizes[] = {{"Small", 0.6f}, {"Normal", 1.0f}, {"Big", 1.5f}, {"Huge", 2.0f}};
    static constexpr Option mixes[] = {{"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}};
    static constexpr Option eases[] = {{"Off", 0.0f}, {"0.3 s", 0.3f}, {"0.6 s", 0.6f}, {"1 s", 1.0f}};
    // One cap limits both the Amount and the Size row; Speed asks for a cap of its own.
    const float amount_top = media::effect_amount_cap(effect.kind);

    if (has(media::EffectSlot::Speed))
        column = std::move(column).child(
            control_row("Speed", number_chips(view, "speed", EffectParam::Speed, speeds, effect.speed,
                                              media::effect_speed_cap(effect.kind))));
    if (has(media::EffectSlot::Amount))
        column = std::move(column).child(control_row(
            "Amount", number_chips(view, "amount", EffectParam::Amount, amounts, effect.amount, amount_top)));
    if (has(media::EffectSlot::Size))
        column = std::move(column).child(
            control_row("Size", number_chips(view, "size", EffectParam::Size, sizes, effect.size, amount_top)));
    if (has(media::EffectSlot::Angle)) {
        // The angles share one scale on which 0 points straight down and 180 straight up. Falling
        // effects lean 25 to either side of 0, and smoke leans 30 to either side of 180: 210 to
        // the left, 150 to the right. Rain keeps the falling angles and changes just the words.
        std::array<Option, 3> dirs{{{"Blow left", -25}, {"Straight down", 0}, {"Blow right", 25}}};
        if (effect.kind == K::Rain) dirs = {{{"Lean left", -25}, {"Straight down", 0}, {"Lean right", 25}}};
        if (effect.kind == K::Smoke) dirs = {{{"Up left", 210}, {"Straight up", 180}, {"Up right", 150}}};
        std::vector<gui::AnyElement> chips;
        // An unset angle is not the same as 0: with no angle stored, Default is lit and "Straight
        // down" is not, though that chip stores 0. Clearing therefore has its own edit function.
        chips.emplace_back(inspector_chip("effectctl-angle-default", "Default", !effect.angle)
                               .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_effect_clear_angle(x); })));
        for (const Option& o : dirs) {
            // The optional is tested first, so the angle is read only when there is one.
            const bool chosen = effect.angle && std::abs(*effect.angle - o.value) < 0.01f;
            chips.emplace_back(
                inspector_chip(option_id("angle", o.label), std::string(o.label), chosen)
                    .on_click(on_view_click(view, [a = o.value](Vexel& x) { edit_with_undo_effect_angle(x, a); })));
        }
        column = std::move(column).child(control_row("Direction", std::move(chips)));
    }
    if (has(media::EffectSlot::Centre)) {
        // The places are x and y as fractions of the frame, with y growing downwards: Top is (0.5,
        // 0.25) and Bottom (0.5, 0.75).
        static constexpr std::tuple<std::string_view, float, float> places[] = {{"Left", 0.25f, 0.5f},
                                                                                {"Middle", 0.5f, 0.5f},
                                                                                {"Right", 0.75f, 0.5f},
                                                                                {"Top", 0.5f, 0.25f},
                                                                                {"Bottom", 0.5f, 0.75f}};
        std::vector<gui::AnyElement> chips;
        chips.emplace_back(inspector_chip("effectctl-place-default", "Default", !effect.centre)
                               .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_effect_clear_centre(x); })));
        for (const auto& [label, px_, py_] : places) {
            // Both coordinates must match. A centre of (0.25, 0.25) shares x with Left and y with
            // Top, yet lights neither.
            const bool chosen = effect.centre && std::abs((*effect.centre)[0] - px_) < 0.01f &&
                                std::abs((*effect.centre)[1] - py_) < 0.01f;
            // The coordinates are copied into the handler under new names, as the loop's bindings
            // don't last until the click.
            chips.emplace_back(inspector_chip(option_id("place", label), std::string(label), chosen)
                                   .on_click(on_view_click(view, [x0 = px_, y0 = py_](Vexel& x) {
                                       edit_with_undo_effect_centre(x, x0, y0);
                                   })));
        }
        column = std::move(column).child(control_row("Place", std::move(chips)));
    }
    if (has(media::EffectSlot::Colour)) {
        std::vector<gui::AnyElement> chips;
        chips.emplace_back(inspector_chip("effectctl-colour-default", "Default", !effect.colour)
                               .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_effect_clear_colour(x); })));
        for (const Swatch& s : swatches) {
            const auto rgb = channels(s.rgb);
            // Colours are whole bytes, so they are compared exactly, with no tolerance as for the
            // numbers. A stored colour outside the list lights no swatch, and not Default either.
            const bool chosen = effect.colour && *effect.colour == rgb;
            const std::string id = "effectctl-colour-" + std::string(s.key);
            // A swatch has no text of its own: the border shows the choice and the tip gives the
            // name.
            auto dot = qa_probe(gui::div().id(id).relative(), id)
                           .size(px(26))
                           .flex_none()
                           .rounded_full()
                           .border(2)
                           .border_color(chosen ? kit::ACCENT : kit::HAIRLINE)
                           .bg(gui::rgb(s.rgb))
                           .cursor(gui::Cursor::PointingHand)
                           .on_click(on_view_click(
                               view, [rgb](Vexel& x) { edit_with_undo_effect_colour(x, rgb[0], rgb[1], rgb[2]); }));
            chips.emplace_back(kit::with_tip(std::move(dot), kit::tip_text(s.label)));
        }
        column = std::move(column).child(control_row("Colour", std::move(chips)));
    }
    if (has(media::EffectSlot::Mix))
        column = std::move(column).child(
            control_row("Mix", number_chips(view, "mix", EffectParam::Mix, mixes, effect.mix, 1.0f)));
    // The row is headed "Fade" while its ids are built from "ease". The cap of 1.0 lets all four
    // options through.
    if (has(media::EffectSlot::Ease))
        column = std::move(column).child(
            control_row("Fade", number_chips(view, "ease", EffectParam::Ease, eases, effect.ease, 1.0f)));
    // Re-rolling needs a seed slot, but the reset chip is added for every kind, so this last row
    // is never empty.
    std::vector<gui::AnyElement> last;
    if (has(media::EffectSlot::Seed)) {
        last.emplace_back(
            kit::with_tip(inspector_chip("effectctl-reroll", "Re-roll the look", false)
                              .on_click(on_view_click(view, [](Vexel& x) { edit_with_undo_effect_reroll(x); })),
                          kit::tip_text("Moves everything to new random places.")));
    }
    last.emplace_back(
        inspector_chip("effectctl-reset", "Reset the effect", false).on_click(on_view_click(view, [](Vexel& x) {
            edit_with_undo_effect_reset(x);
        })));
    return std::move(column).child(inspector_ui::chip_row(std::move(last)));
}

}  // namespace app
