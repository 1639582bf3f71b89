/*
 * Keeps the running brand kit, its file and its pictures in step. Setters change the kit in memory
 * first and then save it whole, so the file is written from the state the panel shows. The
 * pictures share the timeline's thumbnail cache and are told apart by a key prefix, so requests,
 * lookups and removals have to agree on the keys. Loading replaces the whole brand state and has
 * to come before the other operations. The panel's inputs may not exist yet, so code that writes
 * into them checks for them first.
 */
#include "app/vexel/text/brand_kit_ops.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/shell/brand_kit.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/shell/store.hpp"
#include "core/colour_code.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace brand_ops_detail {

// Marks the kit's entries in the thumbnail cache. brand_image_key builds keys with it and
// drop_brand_images finds them by it, so both have to use this one constant.
constexpr std::string_view image_prefix = "brand:";

// Plain ASCII ranges; std::isxdigit would be undefined for a negative char, which bytes of
// non-ASCII text can be.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Strips ASCII blanks from both ends and keeps those inside; text of blanks alone gives an empty
// string.
std::string trim_blanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\n\r\f\v");
    return std::string(s.substr(first, last - first + 1));
}

// Runs `f` on the input inside an update of it (it then redraws); nothing without an app.
template <class F>
void update_input(Vexel& v, BrandInput& field, F&& f) {
    if (services_of(v).app == nullptr) return;
    field.input.update(*services_of(v).app, [&](kit::TextInput& input, kit::TextInput::Cx& cx) { f(input, cx); });
}

}  // namespace brand_ops_detail

// The names become part of the picture keys, so changing one changes where its picture is looked
// up. A value outside the enum also ends at "outro".
std::string_view brand_slot_name(BrandFileSlot slot) {
    switch (slot) {
    case BrandFileSlot::logo: return "logo";
    case BrandFileSlot::intro: return "intro";
    case BrandFileSlot::outro: break;
    }
    return "outro";
}

std::string brand_image_key(BrandFileSlot slot) {
    return std::string(brand_ops_detail::image_prefix) + std::string(brand_slot_name(slot));
}

// With projects in /home/a/projects the file is /home/a/brand.json; a relative "projects" has an
// empty parent and gives projects/brand.json.
std::filesystem::path brand_kit_path(const Vexel& v) {
    const std::filesystem::path parent = store_of(v).dir.parent_path();
    return (parent.empty() ? store_of(v).dir : parent) / "brand.json";
}

void load_brand(Vexel& v) {
    // The reset also drops notes, inputs and the palette slot of an earlier state. The kit has to
    // be read before the pictures are requested, because the requests are made from its files.
    brand_of(v) = BrandState{};
    brand_of(v).kit = read_brand_file(brand_kit_path(v));
    request_brand_images(v);
}

void save_brand(Vexel& v) {
    // Silent by design: the change stays in the running kit and the next good save writes it all.
    (void)write_brand_file(brand_kit_path(v), brand_of(v).kit);
}

void request_brand_images(Vexel& v) {
    for (const BrandThumbnailRequest& r : brand_thumbnail_requests(brand_of(v).kit))
        (void)request_picture(v, media::ThumbnailRequest{r.key, r.path, r.time});
}

void drop_brand_images(Vexel& v) {
    // The cache also holds pictures that are not the kit's; the prefix test leaves those in place.
    std::erase_if(timeline_of(v).thumbnails,
                  [](const auto& entry) { return entry.first.starts_with(brand_ops_detail::image_prefix); });
}

// The result points into the cache, so use it at once and do not keep it across a change of the
// cache.
const gui::Image* brand_image(const Vexel& v, BrandFileSlot slot) {
    const core::BrandKit& kit = brand_of(v).kit;
    const std::optional<std::string>& file =
        slot == BrandFileSlot::logo ? kit.logo : (slot == BrandFileSlot::intro ? kit.intro : kit.outro);
    // The kit decides before the cache does: a picture still cached for an emptied slot is not
    // returned.
    if (!file) return nullptr;
    auto it = timeline_of(v).thumbnails.find(brand_image_key(slot));
    return it == timeline_of(v).thumbnails.end() ? nullptr : &it->second;
}

void clear_brand_file(Vexel& v, BrandFileSlot slot) {
    core::BrandKit& kit = brand_of(v).kit;
    (slot == BrandFileSlot::logo ? kit.logo : (slot == BrandFileSlot::intro ? kit.intro : kit.outro)).reset();
    save_brand(v);
    // Only this slot's picture goes; the other slots keep theirs and nothing has to be requested
    // again.
    timeline_of(v).thumbnails.erase(brand_image_key(slot));
}

void set_brand_file(Vexel& v, BrandFileSlot slot, std::string path) {
    // The slot is passed on as its number, so the enum's values 0, 1 and 2 matter and cannot be
    // reordered freely.
    set_brand_slot(brand_of(v).kit, static_cast<std::uint32_t>(slot), std::move(path));
    save_brand(v);
    request_brand_images(v);
}

void set_brand_font(Vexel& v, std::string key) {
    brand_of(v).kit.font = std::move(key);
    save_brand(v);
}

void set_logo_corner(Vexel& v, core::LogoCorner corner) {
    brand_of(v).kit.logo_corner = corner;
    save_brand(v);
}

void set_logo_size(Vexel& v, core::LogoSize size) {
    brand_of(v).kit.logo_size = size;
    save_brand(v);
}

void set_logo_see_through(Vexel& v, std::uint32_t percent) {
    // 75 is stored as 0.75. Nothing is clamped here, so the caller keeps the percentage within 0
    // to 100.
    brand_of(v).kit.logo_opacity = static_cast<float>(percent) / 100.0f;
    save_brand(v);
}

void set_brand_name(Vexel& v, std::string name) {
    brand_of(v).kit.name = std::move(name);
    save_brand(v);
}

void set_brand_colour(Vexel& v, std::size_t slot, std::optional<std::string> colour) {
    // Slots past the last count as the last (7 becomes 2), which keeps the index inside the three
    // notes.
    slot = std::min<std::size_t>(slot, 2);
    // Copied before the colour is moved into the kit, since the field needs the text afterwards;
    // no colour shows as an empty field.
    const std::string shown = colour.value_or(std::string());
    brand_of(v).kit.set_color(slot, std::move(colour));
    save_brand(v);
    brand_of(v).colour_notes[slot].reset();
    // The inputs exist only once the panel has been built; before that the kit and the note still
    // change.
    if (slot < brand_of(v).colour_inputs.size())
        brand_ops_detail::update_input(
            v, brand_of(v).colour_inputs[slot],
            [&](kit::TextInput& input, kit::TextInput::Cx& cx) { input.set_text(shown, cx); });
}

void check_brand_colour(Vexel& v, std::size_t slot, bool commit) {
    // A slot without a field is ignored here, not capped as in set_brand_colour, because there
    // would be no text to read.
    if (slot >= brand_of(v).colour_inputs.size() || slot > 2 || services_of(v).app == nullptr) return;
    BrandInput& field = brand_of(v).colour_inputs[slot];
    const std::string typed = brand_ops_detail::trim_blanks(field.input.read(*services_of(v).app).str());
    std::optional<std::string>& note = brand_of(v).colour_notes[slot];
    // Text of "#" signs alone counts as empty: the note goes, and the stored colour stays until it
    // is cleared through set_brand_colour.
    if (typed.find_first_not_of('#') == std::string::npos) {
        note.reset();
        return;
    }
    if (std::optional<std::string> code = core::parse_colour_code(typed)) {
        brand_of(v).kit.set_color(slot, std::move(*code));
        save_brand(v);
        note.reset();
        return;
    }
    // The position exists, as text without any other character than "#" has returned above.
    const std::string_view rest = std::string_view(typed).substr(typed.find_first_not_of('#'));
    // Reached only for text the parser refused. Up to six hex digits may still grow into a code,
    // so they get the note only on commit; "#12G" gets it at once, because G is no hex digit.
    const bool still_typing = rest.size() <= 6 && std::ranges::all_of(rest, brand_ops_detail::is_hex_digit);
    if (still_typing && !commit) {
        note.reset();
        return;
    }
    note = std::string(bad_colour_note);
    if (commit)
        brand_ops_detail::update_input(v, field,
                                       [](kit::TextInput& input, kit::TextInput::Cx& cx) { input.select_all(cx); });
}

// Resets the panel's state along with the kit, so no note or open question about the old kit
// remains. Before the panel is built there is no name input and the colour loop runs over nothing.
void reset_brand_kit(Vexel& v) {
    brand_of(v).kit = core::BrandKit::startup();
    save_brand(v);
    brand_of(v).colour_slot = 0;
    brand_of(v).colour_notes = {};
    brand_of(v).reset_asked = false;
    drop_brand_images(v);
    auto clear = [](kit::TextInput& input, kit::TextInput::Cx& cx) { input.set_text(std::string(), cx); };
    if (brand_of(v).name_input) brand_ops_detail::update_input(v, *brand_of(v).name_input, clear);
    for (BrandInput& field : brand_of(v).colour_inputs) brand_ops_detail::update_input(v, field, clear);
}

void choose_brand_file(Vexel& v, BrandFileSlot slot) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.prompt = "Choose";
    ask_paths_then(
        v, std::move(options),
        [slot](Vexel& x, std::vector<std::filesystem::path> paths) {
            // No chosen path leaves the slot, the file and the pictures as they were.
            if (paths.empty()) return;
            set_brand_file(x, slot, paths.front().string());
        },
        [](const Vexel& x) { return frame_of(x).brand_kit_open; });
}

void open_brand_panel(Vexel& v) { frame_of(v).brand_kit_open = true; }

void close_brand_panel(Vexel& v) { frame_of(v).brand_kit_open = false; }

}  // namespace app
