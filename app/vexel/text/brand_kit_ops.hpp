#pragma once
// The brand kit's operations: the one kit the view keeps, its file beside the projects folder, and
// every change the brand kit panel makes. Each change writes the whole kit at once; a failed write
// is silent and the change stays in the running kit. None of them touches the project or its undo
// list. UI thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gui/image.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/logo_corner.hpp"

namespace app {

struct Vexel;

enum class BrandFileSlot : std::uint8_t { logo = 0, intro = 1, outro = 2 };

// "logo", "intro", "outro".
[[nodiscard]] std::string_view brand_slot_name(BrandFileSlot slot);
// The picture key of a slot in the view's picture cache ("brand:logo").
[[nodiscard]] std::string brand_image_key(BrandFileSlot slot);

// The note under a colour field whose text is no colour code.
inline constexpr std::string_view bad_colour_note =
    "That is not a colour code. Use six letters and numbers (0-9, A-F), like #1E6BFF.";

// brand.json beside the projects folder (in the folder itself when it has no parent).
[[nodiscard]] std::filesystem::path brand_kit_path(const Vexel& v);
// Reads the kit once, when the view is built, and asks for its pictures.
void load_brand(Vexel& v);
// Writes the whole kit; a failure is dropped without a message.
void save_brand(Vexel& v);
// Asks the thumbnail worker for the pictures of the kit's files that can be examined.
void request_brand_images(Vexel& v);
// Removes every "brand:" picture from the picture cache.
void drop_brand_images(Vexel& v);
// The picture of a slot, when the kit names a file for it and one has been made.
[[nodiscard]] const gui::Image* brand_image(const Vexel& v, BrandFileSlot slot);

void clear_brand_file(Vexel& v, BrandFileSlot slot);
// A chosen file goes into its slot as it came (not copied, not examined), then the pictures are asked for again.
void set_brand_file(Vexel& v, BrandFileSlot slot, std::string path);
void set_brand_font(Vexel& v, std::string key);
void set_logo_corner(Vexel& v, core::LogoCorner corner);
void set_logo_size(Vexel& v, core::LogoSize size);
void set_logo_see_through(Vexel& v, std::uint32_t percent);
void set_brand_name(Vexel& v, std::string name);
// A palette swatch or a clear control: the slot takes the colour (none clears it), its note goes and
// its field shows the code.
void set_brand_colour(Vexel& v, std::size_t slot, std::optional<std::string> colour);
// The check of a colour field: a valid code is stored at once; a wrong one gets the note (on every
// edit for a character that cannot belong to a code, otherwise only on commit: Enter or leaving the
// field, which also selects the whole text). An empty field changes nothing.
void check_brand_colour(Vexel& v, std::size_t slot, bool commit);
void reset_brand_kit(Vexel& v);
// The file window for a slot (one file), when file windows can be shown.
void choose_brand_file(Vexel& v, BrandFileSlot slot);
// The brand kit panel opens and closes; closing drops its inputs on the next draw.
void open_brand_panel(Vexel& v);
void close_brand_panel(Vexel& v);

}  // namespace app
