/*
 * Edits a text field's contents, with the selection and the composition kept as byte ranges into
 * UTF-8 text. Typing, deleting, cutting and pasting all end in replace_bytes, which records undo,
 * swaps in a new string and emits Changed; text still being composed takes its own path. The
 * platform speaks in UTF-16 offsets, converted on the way in and out. Mouse hits and vertical
 * moves read the stored layout, which can be absent or older than the text, so offsets are
 * clamped.
 */
#include "app/vexel/kit/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "gui/keys_layer.hpp"
#include "gui/paint.hpp"

namespace app::kit {

namespace {

using Cx = TextInput::Cx;

// The string is never changed in place: an edit makes a new one, so whoever holds the old pointer
// keeps the old text.
SharedString make_text(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

// One Unicode scalar value other than a line break: a typed character, which may join the
// undo step of the characters typed just before it.
bool is_single_keystroke(std::string_view s) {
    if (s.empty() || s == "\n") return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    // The lead byte tells how long the UTF-8 sequence should be: 0xC3 means 2, so "é" passes,
    // while "ab" has length 1 against size 2 and fails. A stray continuation byte gives 0, which
    // matches no size here.
    const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    return len == s.size();
}

// `from` must not be empty, or the search would match forever.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Skipping what was put in keeps a replacement that contains `from` from being replaced
        // again.
        pos += to.size();
    }
}

}  // namespace

TextInput::TextInput(std::string placeholder_text, std::string initial)
    : text(make_text(std::move(initial))), placeholder(std::move(placeholder_text)) {
    // The initial text starts out selected, so the first typed character replaces it.
    selected_range = {0, text->size()};
}

gui::Entity<TextInput> TextInput::create(gui::App& app, std::string placeholder, std::string initial, bool multiline) {
    return app.new_entity<TextInput>([&](Cx&) {
        TextInput t(std::move(placeholder), std::move(initial));
        t.multiline = multiline;
        return t;
    });
}

// ---- owner side

void TextInput::set_text(std::string value, Cx& cx) {
    // The histories go too, since their snapshots belong to the former text. No Changed is
    // emitted, so an owner may call this while handling Changed without setting itself off again.
    text = make_text(std::move(value));
    selected_range = {text->size(), text->size()};
    composition_range.reset();
    in_typing_run = false;
    undo_stack.clear();
    redo_stack.clear();
    cx.notify();
}

void TextInput::select_all(Cx& cx) {
    selected_range = {0, text->size()};
    selection_reversed = false;
    cx.notify();
}

// ---- caret and selection

void TextInput::move_to(size_t offset, Cx& cx) {
    // selection_reversed may keep its old value: on an empty selection either end can move, and
    // select_to sorts out the direction.
    selected_range = {offset, offset};
    in_typing_run = false;
    cx.notify();
}

void TextInput::select_to(size_t offset, Cx& cx) {
    in_typing_run = false;
    // Only the moving end changes. From {2, 5}, not reversed, offset 1 gives {2, 1}, swapped to
    // {1, 2} and marked reversed, so 2 stays the fixed end.
    if (selection_reversed) selected_range.start = offset;
    else selected_range.end = offset;
    if (selected_range.end < selected_range.start) {
        std::swap(selected_range.start, selected_range.end);
        selection_reversed = !selection_reversed;
    }
    cx.notify();
}

size_t TextInput::previous_boundary(size_t offset) const {
    // Steps go by whole graphemes, so the caret doesn't stop inside a character made of several
    // code points.
    return base::previous_grapheme_boundary(*text, std::min(offset, text->size()));
}
size_t TextInput::next_boundary(size_t offset) const {
    return base::next_grapheme_boundary(*text, std::min(offset, text->size()));
}

// The records must be in text order, as the last one starting at or before the offset wins. Null
// when nothing has been laid out.
const LineRecord* TextInput::record_at(size_t offset) const {
    const LineRecord* found = nullptr;
    for (const LineRecord& r : lines)
        if (r.start <= offset) found = &r;
    return found;
}

void TextInput::move_vertically(float direction, Cx& cx) {
    const size_t caret = cursor_offset();
    size_t target = caret;
    if (const LineRecord* r = record_at(caret)) {
        const size_t local = std::min(caret - r->start, r->layout.len());
        if (auto pos = r->layout.position_for_index(local, line_height)) {
            // Aims at the middle of the neighbouring row. With rows 20 high and the caret's row at
            // 20, down gives 20 + 10 + 20 = 50 and up gives 10; up from the top row gives -10,
            // which means the start of the text.
            const float y = r->top + pos->y + 0.5f * line_height + direction * line_height;
            if (y < 0) target = 0;
            else if (y > content_height) target = text->size();
            else target = index_for_text_point({pos->x, y});
        }
    }
    // Without a layout the target is still the caret, so the move only drops the selection.
    selected_range = {target, target};
    in_typing_run = false;
    cx.notify();
}

void TextInput::move_up(Cx& cx) { move_vertically(-1, cx); }
void TextInput::move_down(Cx& cx) { move_vertically(1, cx); }

// ---- editing

void TextInput::push_undo(EditSnapshot s) {
    // Call this before the text changes. Past the limit the oldest step is dropped, and the redo
    // steps go because they lead on from a state now left behind.
    undo_stack.push_back(std::move(s));
    if (undo_stack.size() > history_limit) undo_stack.erase(undo_stack.begin());
    redo_stack.clear();
}

void TextInput::restore(const EditSnapshot& s) {
    text = s.text;
    selected_range = s.selected_range;
    selection_reversed = s.selection_reversed;
    // The composition's offsets belong to the text just replaced.
    composition_range.reset();
    in_typing_run = false;
}

// An explicit range comes first, then the composition, then the selection, so committed text
// replaces what was being composed.
ByteRange TextInput::target_range(std::optional<gui::Utf16Range> range) const {
    if (range) return range_from_utf16(*range);
    if (composition_range) return *composition_range;
    return selected_range;
}

void TextInput::replace_bytes(ByteRange range, std::string_view new_text, Cx& cx) {
    const bool keystroke = is_single_keystroke(new_text);
    // A character joins the run only right where the last one ended. Typing "a" at 4 saves a
    // snapshot and sets the end to 5; "b" at 5 saves none, so one undo removes both. Redo is
    // already empty then, as the run's first character cleared it.
    const bool joins = in_typing_run && keystroke && range.empty() && range.start == typing_run_end;
    if (!joins) push_undo(snapshot());
    if (keystroke) typing_run_end = range.start + new_text.size();
    in_typing_run = keystroke;
    // This refers into the string `text` holds, so it must not be used once `text` is assigned
    // below.
    const std::string& old = *text;
    std::string next;
    next.reserve(old.size() - (range.end - range.start) + new_text.size());
    next.append(old, 0, range.start).append(new_text).append(old, range.end, std::string::npos);
    text = make_text(std::move(next));
    const size_t caret = range.start + new_text.size();
    selected_range = {caret, caret};
    composition_range.reset();
    cx.emit(TextInputEvent::Changed);
    cx.notify();
}

void TextInput::replace_text_in_range(std::optional<gui::Utf16Range> range, std::string_view new_text, Cx& cx) {
    replace_bytes(target_range(range), new_text, cx);
}

void TextInput::replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string_view new_text,
                                               std::optional<gui::Utf16Range> new_selection, Cx& cx) {
    const ByteRange r = target_range(range);
    // Each composition update is an undo step of its own and ends the typing run.
    push_undo(snapshot());
    in_typing_run = false;
    const std::string& old = *text;
    text = make_text(old.substr(0, r.start) + std::string(new_text) + old.substr(r.end));
    if (new_text.empty()) composition_range.reset();
    else composition_range = ByteRange{r.start, r.start + new_text.size()};
    // The platform's selection counts UTF-16 units within the new text, not the whole field. With
    // "éa" put in at byte 3, position 1 is byte 2 of it, so the caret lands at 5.
    if (new_selection) {
        size_t a = r.start + gui::utf16_to_utf8_offset(new_text, new_selection->start);
        size_t b = r.start + gui::utf16_to_utf8_offset(new_text, new_selection->end);
        selected_range = {std::min(a, b), std::max(a, b)};
    } else {
        selected_range = {r.start + new_text.size(), r.start + new_text.size()};
    }
    cx.emit(TextInputEvent::Changed);
    cx.notify();
}

void TextInput::backspace(Cx& cx) {
    // With nothing selected, the character before the caret is selected first, so one replacement
    // serves both cases. An empty replacement is no keystroke, so a deletion never joins a typing
    // run.
    if (selected_range.empty()) select_to(previous_boundary(cursor_offset()), cx);
    replace_text_in_range(std::nullopt, "", cx);
}

void TextInput::delete_forward(Cx& cx) {
    if (selected_range.empty()) select_to(next_boundary(cursor_offset()), cx);
    replace_text_in_range(std::nullopt, "", cx);
}

void TextInput::undo(Cx& cx) {
    if (undo_stack.empty()) return;
    EditSnapshot s = std::move(undo_stack.back());
    undo_stack.pop_back();
    // The present state must be saved before restore overwrites it.
    redo_stack.push_back(snapshot());
    if (redo_stack.size() > history_limit) redo_stack.erase(redo_stack.begin());
    restore(s);
    cx.emit(TextInputEvent::Changed);
    cx.notify();
}

void TextInput::redo(Cx& cx) {
    if (redo_stack.empty()) return;
    EditSnapshot s = std::move(redo_stack.back());
    redo_stack.pop_back();
    // Pushed directly, since push_undo would clear the redo steps still to come.
    undo_stack.push_back(snapshot());
    if (undo_stack.size() > history_limit) undo_stack.erase(undo_stack.begin());
    restore(s);
    cx.emit(TextInputEvent::Changed);
    cx.notify();
}

void TextInput::copy(gui::Clipboard& clipboard) const {
    // An empty selection leaves the clipboard as it was.
    if (selected_range.empty()) return;
    clipboard.write_text(text->substr(selected_range.start, selected_range.end - selected_range.start));
}

void TextInput::cut(gui::Clipboard& clipboard, Cx& cx) {
    if (selected_range.empty()) return;
    copy(clipboard);
    replace_text_in_range(std::nullopt, "", cx);
}

void TextInput::paste(gui::Clipboard& clipboard, Cx& cx) {
    std::optional<std::string> pasted = clipboard.read_text();
    // An empty clipboard must not delete the selected text.
    if (!pasted || pasted->empty()) return;
    // A text area keeps its line breaks as "\n"; a single-line field turns them into spaces, so
    // "a\nb" becomes "a b".
    if (multiline) replace_all(*pasted, "\r\n", "\n");
    else replace_all(*pasted, "\n", " ");
    replace_text_in_range(std::nullopt, *pasted, cx);
}

void TextInput::submit(Cx& cx) {
    // In a text area Enter is an ordinary edit and Submitted is not emitted.
    if (multiline) replace_text_in_range(std::nullopt, "\n", cx);
    else cx.emit(TextInputEvent::Submitted);
}

// ---- the platform's text input

ByteRange TextInput::range_from_utf16(gui::Utf16Range range) const {
    const size_t a = gui::utf16_to_utf8_offset(*text, range.start);
    const size_t b = gui::utf16_to_utf8_offset(*text, range.end);
    // A reversed range from the platform is read as the same stretch, never sliced backwards.
    return {std::min(a, b), std::max(a, b)};
}

gui::Utf16Range TextInput::range_to_utf16(ByteRange range) const {
    return {gui::utf8_to_utf16_offset(*text, range.start), gui::utf8_to_utf16_offset(*text, range.end)};
}

gui::TextForRange TextInput::text_for_range(gui::Utf16Range range) const {
    const ByteRange r = range_from_utf16(range);
    // The range returned is the one really read: asked for 5 to 2, it answers 2 to 5.
    return {text->substr(r.start, r.end - r.start), range_to_utf16(r)};
}

gui::Utf16Selection TextInput::selected_text_range() const {
    return {range_to_utf16(selected_range), selection_reversed};
}

std::optional<gui::Utf16Range> TextInput::marked_text_range() const {
    if (!composition_range) return std::nullopt;
    return range_to_utf16(*composition_range);
}

std::optional<gui::Bounds> TextInput::bounds_for_range(gui::Utf16Range range, gui::Bounds element_bounds) const {
    // Only a single-line field that has been laid out can answer.
    if (multiline || !last_layout) return std::nullopt;
    const ByteRange r = range_from_utf16(range);
    const float x0 = element_bounds.left() + last_layout->x_for_index(r.start);
    const float x1 = element_bounds.left() + last_layout->x_for_index(r.end);
    return gui::Bounds{{x0, element_bounds.top()}, {x1 - x0, element_bounds.size.height}};
}

std::optional<uint32_t> TextInput::character_index_for_point(gui::Point p) const {
    if (!last_bounds || !last_layout) return std::nullopt;
    const gui::Bounds& b = *last_bounds;
    if (p.x < b.left() || p.x > b.right() || p.y < b.top() || p.y > b.bottom()) return std::nullopt;
    const float x = p.x - b.left();
    // Past the end of the text there is no character to name, whereas a click there goes to the
    // nearest offset.
    if (x >= last_layout->width()) return std::nullopt;
    const size_t index = std::min(last_layout->index_for_x(x).value_or(0), text->size());
    return gui::utf8_to_utf16_offset(*text, index);
}

// ---- mouse

size_t TextInput::index_for_text_point(gui::Point p) const {
    // A point above the first line falls back to that line; otherwise the last line whose top is
    // at or above the point is taken.
    if (lines.empty()) return 0;
    const LineRecord* r = &lines.front();
    for (const LineRecord& rec : lines)
        if (rec.top <= p.y) r = &rec;
    const float height = r->layout.size(line_height).height;
    const float y = std::clamp(p.y - r->top, 0.f, std::max(height - 1, 0.f));
    return std::min(r->start + r->layout.closest_index_for_position({p.x, y}, line_height), text->size());
}

size_t TextInput::index_for_mouse_position(gui::Point p) const {
    if (text->empty() || !last_bounds) return 0;
    const gui::Bounds& b = *last_bounds;
    // Above the field means the start. Below it means the end for a single line, while a text area
    // finds the nearest line.
    if (p.y < b.top()) return 0;
    if (multiline) return index_for_text_point({p.x - b.left(), p.y - b.top()});
    if (!last_layout) return 0;
    if (p.y >= b.bottom()) return text->size();
    return std::min(last_layout->closest_index_for_x(p.x - b.left()), text->size());
}

void TextInput::on_mouse_down(const gui::MouseDownEvent& e, gui::Window& window, Cx& cx) {
    // Read before the focus call below, which would make it true every time.
    const bool was_focused = gui::focus_state(window).is_focused(focus_handle);
    gui::focus(window, focus_handle);
    // The click that brings focus selects everything and starts no drag, so a slight mouse
    // movement can't undo that selection.
    if (!was_focused && select_all_on_focus) {
        selected_range = {0, text->size()};
        selection_reversed = false;
    } else {
        is_selecting = true;
        const size_t offset = index_for_mouse_position(e.position);
        in_typing_run = false;
        if (e.modifiers.shift) select_to(offset, cx);
        else selected_range = {offset, offset};
    }
    cx.notify();
    window.stop_propagation();
}

// ---- bindings

std::vector<gui::KeyBinding> text_input_key_bindings() {
    std::vector<gui::KeyBinding> out;
    auto add = [&](const char* keys, std::unique_ptr<gui::Action> action, const char* context = "TextInput") {
        // Keys that make no binding are left out without an error.
        if (auto b = gui::KeyBinding::make(keys, std::move(action), context)) out.push_back(std::move(*b));
    };
    add("backspace", std::make_unique<text_input::Backspace>());
    add("shift-backspace", std::make_unique<text_input::Backspace>());
    add("delete", std::make_unique<text_input::Delete>());
    add("shift-delete", std::make_unique<text_input::Delete>());
    add("left", std::make_unique<text_input::Left>());
    add("right", std::make_unique<text_input::Right>());
    add("shift-left", std::make_unique<text_input::SelectLeft>());
    add("shift-right", std::make_unique<text_input::SelectRight>());
    add("secondary-a", std::make_unique<text_input::SelectAll>());
    add("secondary-v", std::make_unique<text_input::Paste>());
    add("secondary-c", std::make_unique<text_input::Copy>());
    add("secondary-x", std::make_unique<text_input::Cut>());
    add("secondary-z", std::make_unique<text_input::Undo>());
    add("secondary-shift-z", std::make_unique<text_input::Redo>());
    add("shift-secondary-z", std::make_unique<text_input::Redo>());
    add("ctrl-y", std::make_unique<text_input::Redo>());
    add("secondary-y", std::make_unique<text_input::Redo>());
    add("home", std::make_unique<text_input::Home>());
    add("end", std::make_unique<text_input::End>());
    add("enter", std::make_unique<text_input::Submit>());
    add("escape", std::make_unique<text_input::Cancel>());
    // Bound only in the text area's context, so a single-line field leaves up and down to others.
    add("up", std::make_unique<text_input::Up>(), "TextArea");
    add("down", std::make_unique<text_input::Down>(), "TextArea");
    return out;
}

// Looks through the open windows for the one where `field` still has the focus. If the person has
// already moved on to something else, nothing is taken from it.
void give_back_focus(gui::App& app, gui::FocusHandle field, gui::FocusHandle to) {
    for (const gui::WindowHandle h : app.windows()) {
        gui::Window* w = app.window(h);
        const auto holder = w != nullptr ? gui::focused(*w) : std::nullopt;
        if (holder && *holder == field) gui::focus(*w, to);
    }
}

}  // namespace app::kit
