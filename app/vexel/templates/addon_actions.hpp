#pragma once
// The add-ons folder's actions: showing the folder (its five kind folders made first) and saving the
// selected clip's look as a look add-on every project offers. UI thread.
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct Vexel;

namespace addon_texts {
inline constexpr std::string_view no_look =
    "This clip has no look to save yet. Pick a filter or change its colour first.";
inline constexpr const char* look_saved =
    "Saved as \u201C{}\u201D. It's in Look for every project (rename the file in the add-ons folder to rename it).";
inline constexpr const char* look_failed = "Couldn't save the look: {}.";
inline constexpr std::string_view save_look_tip =
    "Keeps this clip's filter, colour sliders, curves, wheels and LUT as a look you can put on any clip, in any "
    "project.";
}  // namespace addon_texts

// Makes the kind folders and shows the add-ons folder with "templates" selected; nothing without one.
void open_addons_folder(Vexel& v);
// Writes "My look {n}.json" (the smallest free n) into the "looks" folder; its name, or none.
std::optional<std::string> save_look_as_addon(Vexel& v);

}  // namespace app
