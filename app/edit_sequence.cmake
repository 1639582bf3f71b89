# What the edit-sequence property test reaches of the editor: the edit, undo and compound code and the
# project operations they call. The sanitizer build (base;core;gui;platform) compiles these into the
# test itself, so it runs the test without building the whole editor or the media library (the test's
# appearance steps, which need it, are left out there). A new call from these files into another editor
# file adds that file here.
set(korvane_edit_sequence_sources
  vexel/undo.cpp vexel/undo_list.cpp vexel/edit_commands.cpp vexel/vexel.cpp vexel/compounds.cpp
  vexel/job_results.cpp vexel/assistant_undo.cpp vexel/status.cpp vexel/moments.cpp vexel/projects.cpp
  vexel/project_file.cpp vexel/child_slot.cpp shell/store.cpp shell/data_dir.cpp shell/project_files.cpp
  shell/demo.cpp ui/kit/tips.cpp vexel/clip_switches.cpp qa/qa_port.cpp ui/keymap.cpp vexel/selection.cpp
  vexel/frame.cpp ui/shortcut_commands.cpp ui/kit/text_input.cpp shell/settings_files.cpp ui/menu_bar.cpp qa/qa.cpp
  vexel/autosave.cpp ui/menus.cpp ui/kit/theme.cpp vexel/media.cpp
  vexel/timeline_geometry.cpp)
