// How a TextInput is drawn: its container (key context, focus, listeners, frame) and the custom
// element that shapes the text, places caret and selection, hands the platform's text input to
// the field, and writes the layout back for the next hit test.

#include <algorithm>
#include <cmath>

#include "app/ui/kit/theme.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "gui/keys_layer.hpp"
#include "gui/paint.hpp"

namespace app::kit {

namespace {

using Cx = TextInput::Cx;

const gui::Rgba selection_fill = gui::with_alpha(ACCENT, 0x5A);

// The platform's text-input entries, each run inside an update of the field.
class FieldInputHandler final : public gui::InputHandler {
public:
    // `bounds` is the field's box in the frame that registers this handler; bounds_for_range
    // answers relative to it.
    FieldInputHandler(gui::WeakEntity<TextInput> field, gui::App* app, gui::Bounds bounds)
        : field_(std::move(field)), app_(app), bounds_(bounds) {}

    std::optional<gui::Utf16Selection> selected_text_range() override {
        return field_.update(*app_, [](TextInput& t, Cx&) { return t.selected_text_range(); });
    }
    std::optional<gui::Utf16Range> marked_text_range() override {
        // update wraps the result in an optional of its own, empty when the field is gone.
        // value_or folds the two layers into one, so a missing field and a field without marked
        // text look the same to the platform.
        return field_.update(*app_, [](TextInput& t, Cx&) { return t.marked_text_range(); }).value_or(std::nullopt);
    }
    std::optional<gui::TextForRange> text_for_range(gui::Utf16Range range) override {
        return field_.update(*app_, [&](TextInput& t, Cx&) { return t.text_for_range(range); });
    }
    void replace_text_in_range(std::optional<gui::Utf16Range> range, std::string_view text) override {
        (void)field_.update(*app_, [&](TextInput& t, Cx& cx) { t.replace_text_in_range(range, text, cx); });
    }
    void replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string_view text,
                                        std::optional<gui::Utf16Range> sel) override {
        (void)field_.update(*app_,
                            [&](TextInput& t, Cx& cx) { t.replace_and_mark_text_in_range(range, text, sel, cx); });
    }
    void unmark_text() override {
        (void)field_.update(*app_, [](TextInput& t, Cx&) { t.unmark_text(); });
    }
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range range) override {
        return field_.update(*app_, [&](TextInput& t, Cx&) { return t.bounds_for_range(range, bounds_); })
            .value_or(std::nullopt);
    }
    std::optional<uint32_t> character_index_for_point(gui::Point p) override {
        return field_.update(*app_, [&](TextInput& t, Cx&) { return t.character_index_for_point(p); })
            .value_or(std::nullopt);
    }

private:
    // Held weakly, so a handler still registered does not keep the field alive.
    gui::WeakEntity<TextInput> field_;
    gui::App* app_;
    gui::Bounds bounds_;
};

// What prepaint hands to paint for one frame. A single-line field fills `line`, a text area fills
// `records`. Selections and caret are in the same coordinates as the element's bounds, while the
// tops of the records count from the top of the field. At most one of caret and selections is
// filled.
struct Prepainted {
    std::optional<gui::ShapedLine> line;
    std::vector<LineRecord> records;
    std::vector<gui::Bounds> selections;
    std::optional<gui::Bounds> caret;
    float line_height = 20;
    bool focused = false;
};

// request_layout has to run first: it stores the style, the text engine and the line height that
// prepaint shapes with. Prepaint then settles the paint key and the painted area, and paint only
// draws what it was given.
class TextInputElement final : public gui::CustomElement {
public:
    TextInputElement(gui::WeakEntity<TextInput> field, gui::App* app, gui::FocusHandle focus)
        : field_(std::move(field)), app_(app), focus_(std::move(focus)) {}

    gui::LayoutRequest request_layout(const gui::LayoutScope& scope) override {
        style_ = scope.text;
        // Null when the engine is of another kind; lay_out_text then gives neither text nor caret.
        text_ = dynamic_cast<const gui::TextSystem*>(scope.text_engine);
        line_height_ = style_.line_height_px.value_or(20);
        bool multiline = false;
        float content_height = 0;
        if (auto f = field_.upgrade()) {
            multiline = f->read(*app_).multiline;
            content_height = f->read(*app_).content_height;
        }
        gui::Style s;
        s.width = gui::full();
        // A text area is at least five lines tall: at a line height of 20, a content height of 60
        // gives 100 and one of 140 gives 140.
        s.height = gui::px(multiline ? std::max(5 * line_height_, content_height) : line_height_);
        // Keeps a tight flex container from squeezing the text below its height.
        s.shrink = 0;
        return {s, {}};
    }

    // Everything the field's pixels depend on is settled here, and the platform's text input and the
    // layout for the next hit test are handed over here, so that paint only draws and may be skipped
    // while the key stays the same.
    std::any prepaint(const gui::PrepaintInfo& info) override {
        Prepainted out = lay_out_text(info.bounds);
        gui::Window* window = gui::Window::current();
        // Leaving here skips the update below, so the key and the painted area stay as they were.
        if (!window || !field_.upgrade()) return out;
        // As when painting was where this happened: a field nobody can see takes no typing.
        if (info.shown)
            gui::handle_input(*window, focus_, std::make_shared<FieldInputHandler>(field_, app_, info.bounds),
                              info.bounds);
        out.focused = gui::focus_state(*window).is_focused(focus_);
        // A field looks as if it takes the typing only while it does: a highlight without the keyboard
        // makes the next keys look meant for the field while they go to the timeline.
        if (!out.focused) out.selections.clear();
        const float lh = out.line_height;
        (void)field_.update(*app_, [&](TextInput& t, Cx& cx) {
            t.last_bounds = info.bounds;
            // Both calls need `out` as paint will get it, with the focus set and the selections of
            // an unfocused field already cleared. Taken earlier, the key would miss a change of
            // focus and the old picture could stay.
            key_ = paint_key_of(t, out);
            lands_ = painted_area(info.bounds, out);
            if (!t.multiline) {
                // A single-line field is done here; the lines, line height and content height
                // below are written for text areas alone.
                t.last_layout = out.line;
                return;
            }
            // The bottom of the last paragraph is the height of the whole text: one at top 40 that
            // is 40 tall ends at 80. The half pixel of slack below keeps rounding from asking for
            // one frame after another.
            const float height =
                out.records.empty() ? 0 : out.records.back().top + out.records.back().layout.size(lh).height;
            // The area is laid out from the height of the previous frame: draw again when it grew or shrank.
            if (std::fabs(height - t.content_height) > 0.5f) cx.notify();
            // Copied, not moved, because paint still draws from out.records.
            t.lines = out.records;
            t.line_height = lh;
            t.content_height = height;
        });
        return out;
    }

    void paint(const gui::PaintInfo& info, std::any& prepainted, gui::Painter& painter) override {
        auto* pre = std::any_cast<Prepainted>(&prepainted);
        if (!pre) return;
        // Selection first, then glyphs, then the caret: each is drawn over the one before, so the
        // highlight does not cover the text.
        for (const gui::Bounds& s : pre->selections) painter.quad(gui::Quad{s, {}, gui::Fill{selection_fill}});
        const float lh = pre->line_height;
        if (pre->line) pre->line->paint(painter, info.bounds.origin, lh);
        for (const LineRecord& r : pre->records)
            r.layout.paint(painter, {info.bounds.left(), info.bounds.top() + r.top}, lh);
        // The caret's box is worked out with or without the focus, so the focus is tested here.
        // paint_key_of makes the same test, and the two have to agree.
        if (pre->caret && pre->focused) painter.quad(gui::Quad{*pre->caret, {}, gui::Fill{ACCENT_LIGHT}});
    }

    // Empty until a prepaint has reached the field.
    std::optional<uint64_t> paint_key() const override { return key_; }
    std::optional<gui::Bounds> paint_bounds() const override { return lands_; }

private:
    // Text longer than the field runs past its box (nothing clips it here), and glyphs reach a little
    // beyond their line: a font size all round covers that.
    gui::Bounds painted_area(const gui::Bounds& b, const Prepainted& p) const {
        float width = p.line ? p.line->width() : 0;
        float height = p.line_height;
        for (const LineRecord& r : p.records) {
            for (size_t i = 0; i < r.layout.line_count(); ++i) width = std::max(width, r.layout.line_width(i));
            height = std::max(height, r.top + r.layout.size(p.line_height).height);
        }
        const float margin = std::max(style_.font_size_px, p.line_height) + 2;
        return gui::Bounds::from_ltrb(b.left(), b.top(), std::max(b.right(), b.left() + width),
                                      std::max(b.bottom(), b.top() + height))
            .outset(margin);
    }

    // The shaped text follows from the shown string, its runs and the style; selection and caret from
    // the boxes worked out above.
    uint64_t paint_key_of(const TextInput& t, const Prepainted& p) const {
        // Whatever changes the picture has to go into this key; an input left out would let paint
        // be skipped with the old picture still on screen.
        gui::PaintKey k;
        const std::string& display = t.str().empty() ? t.placeholder : t.str();
        // The empty flag tells the placeholder from a typed text that reads the same, since the
        // placeholder is drawn in DIM.
        k.add(std::hash<std::string_view>{}(display)).add(t.str().empty()).add(t.multiline);
        // The same text with another marked range is split into other runs, so the range counts as
        // well.
        if (t.composition_range) k.add(1).add(t.composition_range->start).add(t.composition_range->end);
        k.add(std::hash<std::string_view>{}(style_.font_family)).add(static_cast<uint64_t>(style_.font_weight));
        k.num(style_.font_size_px).num(p.line_height).color(style_.color).ptr(text_);
        const auto box = [&](const gui::Bounds& b) {
            k.num(b.origin.x).num(b.origin.y).num(b.size.width).num(b.size.height);
        };
        // The count goes in ahead of the boxes, so that their numbers cannot be taken for those
        // that follow.
        k.add(p.selections.size());
        for (const gui::Bounds& s : p.selections) box(s);
        // An unfocused field's caret stays out of the key, so moving it causes no new painting.
        k.add(p.caret && p.focused);
        if (p.caret && p.focused) box(*p.caret);
        return k.value();
    }

    // Shapes the shown string and turns the field's byte offsets into boxes. It changes nothing
    // itself; prepaint stores the results. Without a field or a text engine only the line height
    // is filled in.
    Prepainted lay_out_text(const gui::Bounds& b) const {
        Prepainted out;
        out.line_height = line_height_;
        auto f = field_.upgrade();
        if (!f || !text_) return out;
        const TextInput& t = f->read(*app_);
        const float lh = line_height_;
        const bool empty = t.str().empty();
        const std::string& display = empty ? t.placeholder : t.str();
        const gui::Font font{style_.font_family, style_.font_weight};
        const gui::Rgba color = empty ? DIM : style_.color;
        std::vector<gui::TextRun> runs;
        // An empty field shows its placeholder, whose bytes a composition range does not refer to,
        // so the split is made for typed text only.
        if (t.composition_range && !empty) {
            const ByteRange c = *t.composition_range;
            // The parts before, inside and after the marked range, which together cover the whole
            // string: "hello" marked from 1 to 3 gives 1, 2 and 2. Empty parts get no run, as when
            // the marked text stands at the very start.
            const size_t lens[3] = {c.start, c.end - c.start, display.size() - c.end};
            for (int i = 0; i < 3; ++i)
                if (lens[i] > 0) runs.push_back({lens[i], font, color, i == 1});
        } else {
            runs.push_back({display.size(), font, color, false});
        }
        const ByteRange sel = t.selected_range;
        if (!t.multiline) {
            out.line = text_->shape_line(display, style_.font_size_px, runs);
            const auto x = [&](size_t i) { return b.left() + out.line->x_for_index(i); };
            // An empty selection gives a caret 2 pixels wide, any other a highlight; both take the
            // full height of the field.
            if (sel.empty()) out.caret = gui::Bounds{{x(t.cursor_offset()), b.top()}, {2, b.size.height}};
            else out.selections.push_back(gui::Bounds::from_ltrb(x(sel.start), b.top(), x(sel.end), b.bottom()));
            return out;
        }
        std::vector<gui::WrappedLine> paragraphs =
            text_->shape_wrapped(display, style_.font_size_px, runs, b.size.width, /*break_words=*/false);
        size_t start = 0;
        float top = 0;
        for (auto& p : paragraphs) {
            // Length and height have to be read before the paragraph is moved into its record.
            const size_t len = p.len();
            const float height = p.size(lh).height;
            out.records.push_back({start, top, std::move(p)});
            // The extra one steps over the line break, which belongs to no paragraph: "ab\ncd"
            // gives records that start at 0 and 3.
            start += len + 1;
            top += height;
        }
        // Finds the last record that starts at or before the offset and asks its layout for the
        // position. With starts 0 and 3, offset 2 is the end of the first paragraph and offset 3
        // the beginning of the second.
        auto point_of = [&](size_t offset) -> std::optional<gui::Point> {
            const LineRecord* r = nullptr;
            for (const LineRecord& rec : out.records)
                if (rec.start <= offset) r = &rec;
            if (!r) return std::nullopt;
            auto pos = r->layout.position_for_index(std::min(offset - r->start, r->layout.len()), lh);
            if (!pos) return std::nullopt;
            return gui::Point{b.left() + pos->x, b.top() + r->top + pos->y};
        };
        if (!sel.empty()) {
            const auto s = point_of(sel.start), e = point_of(sel.end);
            // If either end has no position, nothing is highlighted.
            if (s && e) out.selections = text_area_selection_rects(*s, *e, b, lh);
        } else if (empty) {
            // The records hold the placeholder here, so the caret goes straight to the top left
            // corner.
            out.caret = gui::Bounds{b.origin, {2, lh}};
        } else if (auto p = point_of(t.cursor_offset())) {
            out.caret = gui::Bounds{*p, {2, lh}};
        }
        return out;
    }

    gui::WeakEntity<TextInput> field_;
    gui::App* app_;
    gui::FocusHandle focus_;
    // Both are set by prepaint and handed out by paint_key and paint_bounds.
    std::optional<uint64_t> key_;
    std::optional<gui::Bounds> lands_;
    gui::TextStyle style_;
    // Borrowed from the layout scope and not owned.
    const gui::TextSystem* text_ = nullptr;
    // Kept so that the text is shaped with the same line height the box was measured with.
    float line_height_ = 20;
};

// An action handler that runs `f` inside an update of the field.
template <class A, class F>
auto field_action(gui::WeakEntity<TextInput> weak, F f) {
    // The field is held weakly, so an action that arrives after it has gone does nothing. `f` gets
    // the App as well, because the clipboard is reached through it.
    return gui::on_action<A>([weak = std::move(weak), f = std::move(f)](const A&, gui::KeyDispatchContext& k) {
        if (!k.app()) return;
        gui::App& app = *k.app();
        (void)weak.update(app, [&](TextInput& t, Cx& cx) { f(t, cx, app); });
    });
}

// Undo or Redo of the field's own typing. With nothing of its own to step, the action is passed on,
// so a panel around the field may give the key to the editor's own Undo or Redo.
template <class A>
auto history_action(gui::WeakEntity<TextInput> weak, bool undo) {
    return gui::on_action<A>([weak = std::move(weak), undo](const A&, gui::KeyDispatchContext& k) {
        if (!k.app()) return;
        // Also stays false when the field has gone, so the action is passed on in that case too.
        bool stepped = false;
        (void)weak.update(*k.app(), [&](TextInput& t, Cx& cx) {
            auto& stack = undo ? t.undo_stack : t.redo_stack;
            if (stack.empty()) return;
            stepped = true;
            if (undo) t.undo(cx);
            else t.redo(cx);
        });
        if (!stepped) k.propagate();
    });
}

}  // namespace

// `s` and `e` are the top left corners of the two ends; the result is one box, or a first line, an
// optional middle block and a last line. With `b` from x 10 to 210, `lh` 20, s = (50, 0) and e =
// (80, 60), the boxes span x 50 to 210 at y 0 to 20, x 10 to 210 at y 20 to 60, and x 10 to 80 at
// y 60 to 80.
std::vector<gui::Bounds> text_area_selection_rects(gui::Point s, gui::Point e, gui::Bounds b, float lh) {
    std::vector<gui::Bounds> out;
    // Heights are floats, so ends less than a pixel apart count as one line.
    if (std::fabs(e.y - s.y) < 1) {
        out.push_back(gui::Bounds::from_ltrb(s.x, s.y, std::max(e.x, s.x + 2), s.y + lh));
        return out;
    }
    const float right = b.right();
    out.push_back(gui::Bounds::from_ltrb(s.x, s.y, std::max(right, s.x + 2), s.y + lh));
    // Neighbouring lines are one line height apart and need no middle block; the extra pixel
    // absorbs rounding.
    if (e.y - s.y > lh + 1)
        out.push_back(gui::Bounds::from_ltrb(b.left(), s.y + lh, std::max(right, b.left() + 2), e.y));
    // A selection that ends at the very start of a line still shows a strip 2 pixels wide there.
    out.push_back(gui::Bounds::from_ltrb(b.left(), e.y, std::max(e.x, b.left() + 2), e.y + lh));
    return out;
}

// Builds the container and its listeners anew on each call. The listeners reach the field through
// the weak handle, so a built element does not keep a closed field alive.
gui::AnyElement TextInput::render(gui::Window& window, Cx& cx) {
    gui::App& app = cx.app();
    const auto weak = cx.weak_entity();
    // Blurred is told to the owner once the field loses the focus; emitted after the move so that
    // the field that gained the focus is already settled.
    if (blur_watch_window_ != window.handle().id) {
        // Remembering the window keeps repeated renders from subscribing again; a field that is
        // drawn in another window gets a new watch there.
        blur_watch_window_ = window.handle().id;
        blur_watch_ = gui::on_focus_out(window, focus_handle, [weak, &app] {
            app.defer([weak](gui::App& a) {
                (void)weak.update(a, [](TextInput&, Cx& c) { c.emit(TextInputEvent::Blurred); });
            });
        });
    }
    const bool focused = gui::focus_state(window).is_focused(focus_handle);
    auto clipboard = [](gui::App& a) -> gui::Clipboard& { return gui::Keyboard::of(a).clipboard(); };

    // A text area carries both context names, so key bindings written for TextInput apply to it as
    // well as those for TextArea.
    gui::Div root = gui::div();
    root.flex_row()
        .with(gui::key_context(multiline ? "TextInput TextArea" : "TextInput"))
        .with(gui::track_focus(focus_handle))
        .cursor(gui::Cursor::IBeam)
        .with(field_action<text_input::Backspace>(weak, [](TextInput& t, Cx& c, gui::App&) { t.backspace(c); }))
        .with(field_action<text_input::Delete>(weak, [](TextInput& t, Cx& c, gui::App&) { t.delete_forward(c); }))
        .with(field_action<text_input::Left>(
            weak,
            [](TextInput& t, Cx& c, gui::App&) {
                // With a selection, Left only collapses it to its start: 2 to 5 leaves the caret
                // at 2. Without one the caret goes back one boundary.
                t.move_to(t.selected_range.empty() ? t.previous_boundary(t.cursor_offset()) : t.selected_range.start,
                          c);
            }))
        .with(field_action<text_input::Right>(
            weak,
            [](TextInput& t, Cx& c, gui::App&) {
                // The mirror of Left: a selection from 2 to 5 collapses to 5.
                t.move_to(t.selected_range.empty() ? t.next_boundary(t.cursor_offset()) : t.selected_range.end, c);
            }))
        .with(field_action<text_input::SelectLeft>(
            weak, [](TextInput& t, Cx& c, gui::App&) { t.select_to(t.previous_boundary(t.cursor_offset()), c); }))
        .with(field_action<text_input::SelectRight>(
            weak, [](TextInput& t, Cx& c, gui::App&) { t.select_to(t.next_boundary(t.cursor_offset()), c); }))
        .with(field_action<text_input::SelectAll>(weak,
                                                  [](TextInput& t, Cx& c, gui::App&) {
                                                      // select_to extends from where the selection is
                                                      // anchored, so the caret is first put at the start,
                                                      // which also drops an older selection.
                                                      t.move_to(0, c);
                                                      t.select_to(t.str().size(), c);
                                                  }))
        .with(field_action<text_input::Paste>(
            weak, [clipboard](TextInput& t, Cx& c, gui::App& a) { t.paste(clipboard(a), c); }))
        .with(
            field_action<text_input::Copy>(weak, [clipboard](TextInput& t, Cx&, gui::App& a) { t.copy(clipboard(a)); }))
        .with(field_action<text_input::Cut>(weak,
                                            [clipboard](TextInput& t, Cx& c, gui::App& a) { t.cut(clipboard(a), c); }))
        .with(history_action<text_input::Undo>(weak, true))
        .with(history_action<text_input::Redo>(weak, false))
        .with(field_action<text_input::Home>(weak, [](TextInput& t, Cx& c, gui::App&) { t.move_to(0, c); }))
        .with(field_action<text_input::End>(weak, [](TextInput& t, Cx& c, gui::App&) { t.move_to(t.str().size(), c); }))
        .with(field_action<text_input::Submit>(weak, [](TextInput& t, Cx& c, gui::App&) { t.submit(c); }))
        .with(field_action<text_input::Cancel>(weak,
                                               [](TextInput&, Cx& c, gui::App&) { c.emit(TextInputEvent::Cancelled); }))
        .with(field_action<text_input::Up>(weak, [](TextInput& t, Cx& c, gui::App&) { t.move_up(c); }))
        .with(field_action<text_input::Down>(weak, [](TextInput& t, Cx& c, gui::App&) { t.move_down(c); }))
        .on_mouse_down(gui::MouseButton::Left,
                       [weak](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
                           (void)weak.update(a, [&](TextInput& t, Cx& c) { t.on_mouse_down(e, w, c); });
                       })
        .on_mouse_up(gui::MouseButton::Left,
                     [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                         (void)weak.update(a, [](TextInput& t, Cx&) { t.is_selecting = false; });
                     })
        .on_mouse_up_out(gui::MouseButton::Left,
                         [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                             (void)weak.update(a, [](TextInput& t, Cx&) { t.is_selecting = false; });
                         })
        .on_mouse_move([weak](const gui::MouseMoveEvent& e, gui::Window&, gui::App& a) {
            (void)weak.update(a, [&](TextInput& t, Cx& c) {
                // Moves select only while the flag is set. A release outside the field clears it
                // too, or later moves over the field would go on selecting with the button up.
                if (t.is_selecting) t.select_to(t.index_for_mouse_position(e.position), c);
            });
        })
        .p_x(gui::rems(0.75f))
        .border(1)
        .rounded(8)
        .border_color(focused ? ACCENT : LINE)
        .bg(PANEL)
        .font_family("Segoe UI")
        .text_size(gui::px(13.5f))
        .line_height(gui::px(20))
        .text_color(TEXT);
    // A text area grows with its content, so it gets padding and starts at the top; a single line
    // is centred in a fixed 34 pixels.
    if (multiline) root.p_y(gui::rems(0.5f)).items_start();
    else root.h(gui::px(34)).items_center();
    // The element is new on each render, so whatever has to outlast it, such as content_height and
    // last_layout, is kept on the field.
    root.child(gui::custom(std::make_shared<TextInputElement>(weak, &app, focus_handle)));
    return root;
}

}  // namespace app::kit
