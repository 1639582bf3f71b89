# What the edit-sequence property test reaches of the editor: the edit, undo and compound code and the
# project operations they call. The sanitizer build (base;core;gui;platform) compiles these into the
# test itself, so it runs the test without building the whole editor or the media library (the test's
# appearance steps, which need it, are left out there). A new call from these files into another editor
# file adds that file here.
set(korvane_edit_sequence_sources
  vexel/edit/undo.cpp vexel/edit/undo_list.cpp vexel/edit/edit_commands.cpp vexel/vexel.cpp vexel/clips/compounds.cpp
  vexel/edit/job_results.cpp vexel/assistant/assistant_undo.cpp vexel/edit/status.cpp vexel/shorts/moments.cpp vexel/project/projects.cpp
  vexel/project/project_file.cpp vexel/shorts/child_slot.cpp shell/store.cpp shell/data_dir.cpp shell/project_files.cpp
  shell/demo.cpp vexel/kit/tip_texts.cpp vexel/look/clip_switches.cpp vexel/shortcuts/keymap.cpp vexel/timeline/selection.cpp
  vexel/workspace/frame.cpp vexel/shortcuts/shortcut_commands.cpp vexel/kit/text_input.cpp shell/settings_files.cpp shell/app_log.cpp vexel/workspace/menu_bar.cpp
  vexel/project/autosave.cpp vexel/project/opening.cpp vexel/workspace/menus.cpp vexel/media/media.cpp
  vexel/timeline/timeline_geometry.cpp vexel/assistant/writer_client.cpp
  vexel/assistant/chat_reset.cpp vexel/captions/request_threads.cpp vexel/look/face_follow.cpp shell/feedback.cpp)
