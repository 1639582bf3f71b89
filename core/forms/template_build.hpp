#pragma once
// Making clips from a template. Filling rebuilds a project's whole timeline from it; inserting cuts the
// timeline open at a time and puts the template's slots and titles there, moving later clips on unlocked
// tracks out of the way. Neither records undo or saves: the caller wraps them in one edit.

#include <span>
#include <string>
#include <string_view>

#include "core/forms/template.hpp"
#include "core/project.hpp"

namespace core {

// Shapes one new slot clip: a file used for the pass-th time starts pass × slot seconds later in its source
// when a whole slot of it is left there; the clip lasts the slot or its own length (never under 0.1 s),
// whichever is shorter; it is scaled to cover the frame; a clip that is not the first gets the template's
// transition (0.4 s) unless that is none; with a filter it gets the look at strength 0.8. A clip that is
// missing or not a media clip is left alone.
void fit_template_clip(Project& project, std::string_view clip_id, const Template& tmpl, double slot_seconds,
                       double pass, bool not_first);

// Takes the template's frame format, removes every clip and fills the slots with the usable assets (videos
// and photos of the project, in the given order, cycled), then lays the titles over them. Nothing changes
// when no given id is a usable asset.
void fill_template_timeline(Project& project, const Template& tmpl, std::span<const std::string> asset_ids);

// Puts the template in at `seconds` (at least 0, on a frame). Returns the seconds added; 0 and nothing
// changed when no id is usable or the main track is locked.
double insert_template_at(Project& project, const Template& tmpl, std::span<const std::string> asset_ids,
                          double seconds);

}  // namespace core
