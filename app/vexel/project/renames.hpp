#pragma once
// Renaming a project: the open one (one undoable edit) or one stored on Home, and the rename box that
// also renames tracks. Defined with the project operations (projects.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct Vexel;

inline constexpr std::string_view rename_failed_text = "Couldn't rename that project.";

// `project_id` none: the open project (undoable); otherwise a stored project.
void rename_project(Vexel& v, const std::optional<std::string>& project_id, std::string_view text);
// The name boxes: submitted or left renames once; cancelled renames nothing.
void submit_project_rename(Vexel& v, std::string_view text);
void cancel_project_rename(Vexel& v);

// What the open rename box's field reports. Enter renames; Escape keeps the name; leaving the field
// renames only when the text, trimmed, is not blank and differs from the current name.
enum class RenameEvent : std::uint8_t { Changed, Submitted, Cancelled, Blurred };
void on_rename_event(Vexel& v, RenameEvent event, std::string_view text);
// The name the open rename box starts from; none when nothing is being renamed (or its track is gone).
[[nodiscard]] std::optional<std::string> name_being_renamed(const Vexel& v);

}  // namespace app
