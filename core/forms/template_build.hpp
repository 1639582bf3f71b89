#pragma once
// Making a video from a template: one media clip per slot on the main track, filled by the chosen files
// in turn, shaped to the slot (source start, length, covering scale, incoming transition, look), the
// template's motion on the main track's clips, and each title as a text clip.

#include <span>
#include <string>

#include "core/forms/template.hpp"
#include "core/project.hpp"

namespace core {

// Shapes one slot clip: a file used for the k-th time (k from 0) starts k slot-lengths later in its
// source when a whole slot of it is left there; the clip lasts the slot or the file's own length
// (under 0.1 s counting as 0.1), whichever is shorter (a picture lasts the slot); it is scaled to fill
// the frame; every clip after the first gets the template's transition (0.4 s) unless it is none, and
// every clip the template's look at strength 0.8.
void shape_slot_clip(const Project& project, MediaClip& clip, const Template& tmpl, std::size_t slot,
                     std::size_t use_count);

// Removes all clips, takes the template's frame format and lays out its slots (file i modulo the number
// of files) and titles. False, and the project unchanged, when no file is given, a file is not an asset
// of the project, or the project has no video or no text track.
bool build_from_template(Project& project, const Template& tmpl, std::span<const std::string> asset_ids);

}  // namespace core
