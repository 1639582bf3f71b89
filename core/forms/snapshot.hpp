#pragma once
// The copy and comparison every undoable edit rests on: the edit wrapper copies the project before an
// edit and records an undo step only when the project afterwards compares unequal to the copy.
//
// Equality covers every field, kept open keys included. Floats compare numerically (0.0 equals -0.0;
// NaN equals nothing, itself included), JSON numbers also by class (1 and 1.0 differ), JSON objects by
// their members regardless of order. Comparing allocates nothing.

#include <string>

#include "core/bubble.hpp"
#include "core/clip.hpp"
#include "core/frame_format.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/settings.hpp"

namespace core {

// Copies: clip records and transcripts are shared with the original until either side changes them
// (SharedValue), so a change to one never reaches the other.
[[nodiscard]] Project project_clone(const Project& project);

// Field by field; open keys in any order. A clip or transcript record both sides share counts as equal
// without a walk (the undo snapshot shares what an edit left alone).
[[nodiscard]] bool project_eq(const Project& a, const Project& b) noexcept;
[[nodiscard]] bool settings_eq(const Settings& a, const Settings& b) noexcept;
[[nodiscard]] bool clip_eq(const Clip& a, const Clip& b) noexcept;
[[nodiscard]] bool asset_eq(const Asset& a, const Asset& b) noexcept;
[[nodiscard]] bool track_eq(const Track& a, const Track& b) noexcept;
[[nodiscard]] bool json_value_eq(const JsonValue& a, const JsonValue& b) noexcept;
// Same size and every member of `a` found in `b` with an equal value; member order does not count.
[[nodiscard]] bool json_object_eq(const JsonObject& a, const JsonObject& b) noexcept;

}  // namespace core
