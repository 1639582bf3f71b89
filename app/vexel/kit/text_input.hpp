#pragma once
// The editor's own text field: one type for single-line fields and multi-line text areas. The
// text is UTF-8 and every offset is a byte offset at a character boundary; UTF-16 appears only in
// the platform's text-input entries. A field keeps its own undo history (a run of typed characters
// is one step), the input method's composition, and the layout of its last paint, which the mouse
// and the vertical moves read. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/action.hpp"
#include "gui/app.hpp"
#include "gui/clipboard.hpp"
#include "gui/focus.hpp"
#include "gui/input.hpp"
#include "gui/keys.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"

GUI_ACTIONS(text_input, Backspace, Delete, Left, Right, SelectLeft, SelectRight, SelectAll, Paste, Copy, Cut, Undo,
            Redo, Home, End, Submit, Cancel, Up, Down)

namespace app::kit {

// What a field tells its owner.
enum class TextInputEvent : uint8_t { Changed = 0, Submitted = 1, Cancelled = 2, Blurred = 3 };

struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    bool empty() const { return start == end; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

using SharedString = std::shared_ptr<const std::string>;

struct EditSnapshot {
    SharedString text;
    ByteRange selected_range;
    bool selection_reversed = false;
};

// One paragraph of a text area (the text between line breaks) as last painted.
struct LineRecord {
    size_t start = 0;  // byte offset of the paragraph in the text
    float top = 0;     // px from the top of the text
    gui::WrappedLine layout;
};

class TextInput {
public:
    using Cx = gui::Context<TextInput>;
    static constexpr size_t history_limit = 100;

    // A field showing `initial`, all of it selected.
    TextInput(std::string placeholder, std::string initial);
    // The field as an entity of `app`.
    static gui::Entity<TextInput> create(gui::App& app, std::string placeholder, std::string initial,
                                         bool multiline = false);

    SharedString text;
    std::string placeholder;
    ByteRange selected_range;
    bool selection_reversed = false;
    std::optional<ByteRange> composition_range;
    std::vector<EditSnapshot> undo_stack;  // oldest first
    std::vector<EditSnapshot> redo_stack;
    bool in_typing_run = false;
    size_t typing_run_end = 0;
    gui::FocusHandle focus_handle;
    bool is_selecting = false;
    bool multiline = false;
    bool select_all_on_focus = false;
    // The layout of the last paint.
    std::optional<gui::Bounds> last_bounds;
    std::optional<gui::ShapedLine> last_layout;  // single-line fields
    std::vector<LineRecord> lines;               // text areas
    float line_height = 20;
    float content_height = 0;

    const std::string& str() const { return *text; }
    // The caret: the start of the selection when it is reversed, else its end.
    size_t cursor_offset() const { return selection_reversed ? selected_range.start : selected_range.end; }

    // ---- owner side (no event)
    void set_text(std::string value, Cx& cx);
    void select_all(Cx& cx);

    // ---- caret and selection
    void move_to(size_t offset, Cx& cx);
    void select_to(size_t offset, Cx& cx);
    size_t previous_boundary(size_t offset) const;
    size_t next_boundary(size_t offset) const;
    void move_up(Cx& cx);
    void move_down(Cx& cx);

    // ---- editing
    void backspace(Cx& cx);
    void delete_forward(Cx& cx);
    void undo(Cx& cx);
    void redo(Cx& cx);
    void copy(gui::Clipboard& clipboard) const;
    void cut(gui::Clipboard& clipboard, Cx& cx);
    void paste(gui::Clipboard& clipboard, Cx& cx);
    void submit(Cx& cx);

    // ---- the platform's text input (UTF-16 ranges)
    ByteRange range_from_utf16(gui::Utf16Range range) const;
    gui::Utf16Range range_to_utf16(ByteRange range) const;
    gui::TextForRange text_for_range(gui::Utf16Range range) const;
    gui::Utf16Selection selected_text_range() const;
    std::optional<gui::Utf16Range> marked_text_range() const;
    void unmark_text() { composition_range.reset(); }
    void replace_text_in_range(std::optional<gui::Utf16Range> range, std::string_view new_text, Cx& cx);
    void replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string_view new_text,
                                        std::optional<gui::Utf16Range> new_selection, Cx& cx);
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range range, gui::Bounds element_bounds) const;
    std::optional<uint32_t> character_index_for_point(gui::Point p) const;

    // ---- mouse
    void on_mouse_down(const gui::MouseDownEvent& e, gui::Window& window, Cx& cx);
    size_t index_for_mouse_position(gui::Point p) const;
    size_t index_for_text_point(gui::Point p) const;

    // ---- drawing
    gui::AnyElement render(gui::Window& window, Cx& cx);

private:
    EditSnapshot snapshot() const { return {text, selected_range, selection_reversed}; }
    void restore(const EditSnapshot& s);
    void push_undo(EditSnapshot s);
    ByteRange target_range(std::optional<gui::Utf16Range> range) const;
    void replace_bytes(ByteRange range, std::string_view new_text, Cx& cx);
    void move_vertically(float direction, Cx& cx);
    const LineRecord* record_at(size_t offset) const;

    gui::FocusSubscription blur_watch_;
    std::optional<uint64_t> blur_watch_window_;
};

// The selection of a text area from its start point `s` to its end point `e` (window
// coordinates, each at the top of its row) inside the text bounds `b`: one rectangle on one row;
// otherwise a first row to the right edge, the rows between, and a last row from the left edge.
// Each is at least 2 px wide.
std::vector<gui::Bounds> text_area_selection_rects(gui::Point s, gui::Point e, gui::Bounds b, float line_height);

// The key bindings the fields answer to, in the "TextInput" context ("TextArea" for Up and Down).
std::vector<gui::KeyBinding> text_input_key_bindings();

// Moves the keyboard focus from the field to `to` in every window where the field holds it: Enter
// and Escape in a search box give the keyboard back to the editor, so its shortcuts work again.
void give_back_focus(gui::App& app, gui::FocusHandle field, gui::FocusHandle to);

}  // namespace app::kit
