// The real editor window under a private X server, driven with xdotool and read through the QA
// port: what the window shows, its size, keys, clicks and the end of the run.
#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace window_e2e_test {
namespace {

using testsupport::EditorLaunch;
using testsupport::EditorWindow;

const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
  return v.is_object() ? v.as_object().find(key) : nullptr;
}

std::string text_of(const core::JsonValue& v, std::string_view key) {
  const core::JsonValue* m = member(v, key);
  return m && m->is_string() ? m->as_string() : std::string();
}

class EditorE2E : public ::testing::Test {
 protected:
  std::unique_ptr<EditorWindow> launch(EditorLaunch options = {}) {
    options.program = KORVANE_EXE;
    auto editor = std::make_unique<EditorWindow>(std::move(options));
    return editor;
  }
};

TEST_F(EditorE2E, TheMenuBarIsListedAndCtrlNOpensTheEditor) {
  auto editor = launch();
  if (editor->no_display()) GTEST_SKIP() << editor->failure();
  ASSERT_TRUE(editor->ready()) << editor->failure();
  const auto map = editor->qa_json("map");
  ASSERT_TRUE(map);
  const core::JsonValue* items = member(*map, "items");
  ASSERT_TRUE(items);
  for (const char* probe : {"menu-bar", "menu-file", "menu-edit", "menu-view", "menu-playback", "menu-help"})
    EXPECT_TRUE(member(*items, probe)) << probe;
  EXPECT_EQ(text_of(*editor->qa_json("state"), "screen"), "home");

  ASSERT_TRUE(editor->xdotool({"key", "ctrl+n"}));
  EXPECT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return text_of(s, "screen") == "editor"; }));
}

}  // namespace
}  // namespace window_e2e_test
