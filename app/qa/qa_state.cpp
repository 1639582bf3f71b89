#include "app/qa/qa_state.hpp"

#include "app/qa/qa_port.hpp"
#include "app/vexel/frame.hpp"
#include "core/json.hpp"

#include <fmt/format.h>

namespace app {

namespace qa_state_detail {

std::string aspect_text(core::FrameFormat f) {
  switch (f.kind()) {
    case core::FrameFormat::Kind::Portrait: return "Portrait";
    case core::FrameFormat::Kind::Square: return "Square";
    case core::FrameFormat::Kind::Feed: return "Feed";
    case core::FrameFormat::Kind::Landscape: return "Landscape";
    case core::FrameFormat::Kind::Custom: break;
  }
  return fmt::format("Custom({}, {})", f.custom_width(), f.custom_height());
}

}  // namespace qa_state_detail

// The keys the window can fill so far, in the reply's fixed order.
std::string qa_state_reply(const Vexel& v, const gui::Window&) {
  core::JsonWriter w(core::JsonStyle::compact);
  w.begin_object();
  w.member_string("screen", v.home.editor_open ? "Editor" : "Home");
  w.member_string("mode", v.panels.mode == EditorMode::Advanced ? "Advanced" : "Simple");
  w.member_bool("playing", v.playback.playing);
  w.member_double("playhead", v.playback.playhead);
  w.member_opt_string("selection", v.selection.selected_clip);
  w.member_uint("alsoSelected", v.selection.also_selected.size());
  w.member_opt_string("notice", v.status.text.empty() ? std::nullopt : std::optional(v.status.text));
  w.member_bool("bigPreview", v.frame.big_preview);
  w.member_uint("undo", v.history.undo.size());
  w.member_uint("redo", v.history.redo.size());
  w.member_uint("recents", v.home.home_projects.size());
  w.member_double("zoom", v.timeline.timeline_zoom);
  w.member_bool("saved", v.project_revision == v.save.saved_revision);
  w.member_bool("templatePreview", v.template_preview.has_value());
  w.member_bool("templatePicker", v.frame.template_picker_open);
  w.member_string("name", v.project.name);
  w.member_string("aspect", qa_state_detail::aspect_text(v.project.settings.aspect));
  const core::JsonValue* undecided = v.project.extra.find("formatUndecided");
  w.member_bool("formatUndecided", undecided && undecided->if_bool() == std::optional<bool>(true));
  w.member_string("saveStatus", save_state_label(v));
  w.end_object();
  return w.take();
}

std::string handle_qa_command(const Vexel& v, const gui::Window& window, std::string_view command) {
  return answer_qa_command(command, qa_window_facts(window), &v.project,
                           [&] { return qa_state_reply(v, window); });
}

}  // namespace app
