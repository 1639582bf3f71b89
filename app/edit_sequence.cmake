# What the edit-sequence property test reaches of the editor: the edit, undo and compound-level code, the
# root view and what its state needs. The sanitizer build (base;core;gui;platform) compiles these into
# the test itself, so it runs the test without building the whole editor or the media library (the test's
# appearance steps, which need it, do nothing there: tests/edit/undo_sequence_no_appearance.cpp). A new
# call from these files into another editor file adds that file here; the ground rooms reach the rooms
# above only through what those leave with them, so that stays rare.
set(korvane_edit_sequence_sources
  vexel/edit/undo.cpp vexel/edit/undo_list.cpp vexel/edit/edit_commands.cpp vexel/edit/job_results.cpp
  vexel/edit/status.cpp vexel/vexel.cpp vexel/vexel_members.cpp vexel/assistant/assistant_undo.cpp
  vexel/assistant/chat_reset.cpp vexel/writer/writer_client.cpp vexel/captions/request_threads.cpp vexel/kit/text_input.cpp
  vexel/kit/tip_texts.cpp vexel/shortcuts/keymap.cpp vexel/shortcuts/shortcut_commands.cpp
  vexel/kit/child_slot.cpp vexel/shorts/moments.cpp shell/app_log.cpp shell/data_dir.cpp shell/feedback.cpp
  shell/file_guard.cpp)
