#pragma once
// The element tree, rebuilt on every frame: boxes with children, text leaves, images, canvas
// elements (a prepaint and a paint step), custom elements and embedded views. Builders are
// chainable: div().flex_col().gap(px(8)).p(px(12)).child(...).

#include <algorithm>
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "gui/element_id.hpp"
#include "gui/events.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/scroll.hpp"
#include "gui/style.hpp"
#include "gui/text.hpp"

namespace gui {

class AnyElement;
class App;
class Painter;
class Window;

// What a canvas or custom element learns before painting: its laid-out bounds and the visible
// part of the window in force there (the content mask), both in window coordinates.
struct PrepaintInfo {
    Bounds bounds;
    Bounds content_mask;
    float rem_px = 16;
    // False where the element or one around it is fully transparent: its paint step will not run.
    bool shown = true;
};
using PaintInfo = PrepaintInfo;

using CanvasPrepaint = std::function<std::any(const PrepaintInfo&)>;
using CanvasPaint = std::function<void(const PaintInfo&, std::any& prepainted, Painter&)>;

// Measures content: `width_limit` none = widest (max-content), 0 = narrowest (min-content),
// otherwise the size when fitted to that width. Returns the content size (without padding).
using MeasureFn = std::function<Size(std::optional<float> width_limit)>;

struct LayoutScope {
    float rem_px = 16;
    const TextStyle& text;          // the text style inherited at this element
    const TextEngine* text_engine;  // may be null (no text system)
};

struct LayoutRequest {
    Style style;
    MeasureFn measure;  // none: the element's size comes from its style alone
};

// An element with its own layout request, prepaint and paint steps.
class CustomElement {
public:
    virtual ~CustomElement() = default;
    virtual LayoutRequest request_layout(const LayoutScope& scope) = 0;
    virtual std::any prepaint(const PrepaintInfo&) { return {}; }
    virtual void paint(const PaintInfo& info, std::any& prepainted, Painter& painter) = 0;
    // What it paints: while the key, its bounds and its content mask stay the same, it paints the
    // same pixels. None: it may paint something new every frame.
    virtual std::optional<uint64_t> paint_key() const { return std::nullopt; }
    // Where its paint step can land (window coordinates), known after prepaint. None: anywhere its
    // content mask allows, so that a change of its key repaints all of that.
    virtual std::optional<Bounds> paint_bounds() const { return std::nullopt; }
};

// Something that renders a subtree of its own each frame.
class View {
public:
    virtual ~View() = default;
    virtual AnyElement render() = 0;
};

// A view held for as long as something shows it (a window's root, a tooltip, a drag preview).
// Cheap to copy; an empty AnyView renders nothing.
class AnyView {
public:
    AnyView() = default;
    AnyView(std::shared_ptr<View> v) : view_(std::move(v)) {}
    const std::shared_ptr<View>& view() const { return view_; }
    explicit operator bool() const { return view_ != nullptr; }

private:
    std::shared_ptr<View> view_;
};

// What an element does with the pointer: listeners, state styles, tooltip, drag and drop. Every
// callback runs on the UI thread; Window::stop_propagation() keeps an event from elements behind.
struct Interactivity {
    using ClickFn = std::function<void(const ClickEvent&, Window&, App&)>;
    using MouseDownFn = std::function<void(const MouseDownEvent&, Window&, App&)>;
    using MouseUpFn = std::function<void(const MouseUpEvent&, Window&, App&)>;
    using MouseMoveFn = std::function<void(const MouseMoveEvent&, Window&, App&)>;
    using HoverFn = std::function<void(bool hovered, Window&, App&)>;
    using ScrollFn = std::function<void(const ScrollWheelEvent&, Window&, App&)>;
    using PathsFn = std::function<void(const std::vector<std::filesystem::path>&, Window&, App&)>;
    using TooltipFn = std::function<AnyView(Window&, App&)>;

    struct DragSource {
        std::type_index type = typeid(void);
        std::shared_ptr<const void> value;
        std::function<AnyView(const void* value, Point offset, Window&, App&)> preview;
    };
    struct DragMove {
        std::type_index type = typeid(void);
        std::function<void(const void* value, Point position, Bounds bounds, Modifiers, Window&, App&)> fn;
    };
    struct Drop {
        std::type_index type = typeid(void);
        std::function<void(const void* value, Window&, App&)> fn;
    };
    struct DragOverStyle {
        std::type_index type = typeid(void);
        std::function<void(StyleRefinement&, const void* value)> fn;
    };

    std::vector<ClickFn> click;
    std::vector<std::pair<MouseButton, MouseDownFn>> mouse_down;
    std::vector<std::pair<MouseButton, MouseUpFn>> mouse_up;
    std::vector<std::pair<MouseButton, MouseUpFn>> mouse_up_out;  // released while not over the element
    std::vector<MouseMoveFn> mouse_move;
    std::vector<HoverFn> hover;
    std::vector<ScrollFn> scroll_wheel;
    std::vector<PathsFn> drop_paths;
    std::optional<StyleRefinement> hover_style;
    std::vector<DragOverStyle> drag_over_styles;
    // The element's own style while a hover or drag-over style is laid over it: a kept element
    // (gui::kept) gets it back before the next frame lays the styles of that frame over it.
    std::unique_ptr<Style> unrefined;
    bool occludes = false;  // the pointer does not reach what is behind (its ancestors excepted)
    TooltipFn tooltip;
    std::optional<DragSource> drag;
    std::vector<DragMove> drag_move;
    std::vector<Drop> drop;

    // Stable from frame to frame: the ids and child positions from the root to this element. The
    // window fills it in before each frame is laid out.
    std::string key;
};

// Data that other parts of the framework hang on an element (key contexts, focus tracking, key
// and action listeners). One entry per type; see ElementNode::extension.
struct ElementExtension {
    virtual ~ElementExtension() = default;
};

// Told each frame where its element is seen, as a canvas that paints nothing (Canvas::paints_nothing)
// would be had it been added then as the element's child, laid absolutely over the element's whole
// padding box: its bounds, its content mask narrowed to its reach (gui/reach.hpp), and its place in
// painting order. It has no element of its own, so probing each of thousands of
// elements builds, lays out and frees nothing more.
struct PaintReport {
    using Fn = void (*)(const PaintReport&, const PaintInfo&);
    Fn fn = nullptr;
    std::string name;
    std::string scope;  // a second name, for reporters that need one
    size_t at = 0;      // how many children the element had when the report was added
    // Filled in by layout: where the child it stands for would have been, and what it reaches.
    Bounds bounds;
    Bounds content_mask;
};
struct PaintReports : ElementExtension {
    std::vector<PaintReport> list;  // in the order they were added
};

enum class NodeKind : unsigned char { Box, Text, Image, Canvas, Custom, View, Svg };

// One element of the tree. Builders fill the first group of fields; layout fills `layout`.
struct ElementNode {
    NodeKind kind = NodeKind::Box;
    Style style;
    std::optional<ElementId> id;
    std::vector<std::unique_ptr<ElementNode>> children;
    std::string text;                       // Text
    std::optional<Image> image;             // Image
    std::string svg_path;                   // Svg: the asset path of the icon
    CanvasPrepaint prepaint;                // Canvas
    CanvasPaint paint;                      // Canvas
    std::shared_ptr<CustomElement> custom;  // Custom
    std::shared_ptr<View> view;             // View (replaced by its rendered tree before layout)
    std::optional<ScrollHandle> scroll;     // Box scrolling with a handle
    MeasureFn measure;                      // Custom, from its layout request
    // Canvas: what it paints (same key, bounds and content mask: same pixels). None: it may paint
    // something new every frame, so its area is repainted every frame.
    std::optional<uint64_t> paint_key;
    // Canvas: its paint step only reports (bounds, probes) and draws nothing. It still runs every
    // frame, in tree order, but never makes the window repaint.
    bool paints_nothing = false;
    // A kept part's tree from the last frame (gui::kept): laid out in the same box, it is where it was.
    bool kept = false;
    std::shared_ptr<Interactivity> interactivity;  // none: the pointer passes through
    std::vector<std::shared_ptr<ElementExtension>> extensions;

    Interactivity& interact() {
        if (!interactivity) interactivity = std::make_shared<Interactivity>();
        return *interactivity;
    }
    template <class T>
    T* find_extension() const {
        for (const auto& e : extensions)
            if (auto* p = dynamic_cast<T*>(e.get())) return p;
        return nullptr;
    }
    // The extension of type T, made on first use.
    template <class T>
    T& extension() {
        if (T* p = find_extension<T>()) return *p;
        auto e = std::make_shared<T>();
        T& ref = *e;
        extensions.push_back(std::move(e));
        return ref;
    }

    struct Layout {
        Bounds bounds;             // border box, window coordinates, after scrolling
        Bounds padding_box;        // inside the border
        Bounds content_box;        // inside the padding
        Bounds content_mask;       // the visible part of the window where this element paints
        PixelBox painted;          // where it and its subtree can paint this frame (device pixels)
        uint32_t paint_order = 0;  // its place in the frame's painting order
        // Whether it or its subtree has paint steps that run where nothing is repainted (pictures
        // counted as shown, canvases that cannot say what they paint), and paint reports or canvases
        // that only report: known from the frame's record, so a frame walks only where they are.
        bool steps_below = true;
        bool reports_below = true;
        TextStyle text;  // inherited text style
        std::any prepainted;
        // The width its percentages were resolved against.
        std::optional<float> percent_base;
        // Per-frame caches of intrinsic sizes.
        std::optional<float> min_content_width;
        std::optional<float> max_content_width;
        struct HeightEntry {
            float width;
            std::optional<float> percent_width;
            std::optional<float> percent_height;
            float height;
        };
        std::vector<HeightEntry> heights;
    } layout;
};

// Owns a built element. Builders convert to it implicitly.
class AnyElement {
public:
    AnyElement() = default;
    explicit AnyElement(std::unique_ptr<ElementNode> node) : node_(std::move(node)) {}
    AnyElement(class ElementBuilder&& builder);
    AnyElement(AnyElement&&) noexcept = default;
    AnyElement& operator=(AnyElement&&) noexcept = default;

    bool empty() const { return !node_; }
    ElementNode* node() const { return node_.get(); }
    std::unique_ptr<ElementNode> release() { return std::move(node_); }

private:
    std::unique_ptr<ElementNode> node_;
};

class ElementBuilder {
public:
    explicit ElementBuilder(NodeKind kind) : node_(std::make_unique<ElementNode>()) { node_->kind = kind; }
    ElementBuilder(ElementBuilder&&) noexcept = default;
    ElementBuilder& operator=(ElementBuilder&&) noexcept = default;
    std::unique_ptr<ElementNode> release() { return std::move(node_); }

protected:
    std::unique_ptr<ElementNode> node_;
};

inline AnyElement::AnyElement(ElementBuilder&& builder) : node_(builder.release()) {}

// Style setters shared by every element builder.
template <class D>
class Styled : public ElementBuilder {
public:
    using ElementBuilder::ElementBuilder;

    Style& style() { return node_->style; }
    ElementNode& node() { return *node_; }
    D&& id(ElementId v) {
        node_->id = std::move(v);
        return self();
    }
    template <class F>
    D&& when(bool condition, F&& f) {
        if (condition) std::forward<F>(f)(static_cast<D&>(*this));
        return self();
    }
    // Adds a paint report (see PaintReport) in the place a child added now would take.
    D&& report_painted(PaintReport::Fn fn, std::string name, std::string scope = {}) {
        node_->extension<PaintReports>().list.push_back(
            PaintReport{fn, std::move(name), std::move(scope), node_->children.size(), {}, {}});
        return self();
    }
    // Runs `f(builder)`: lets other modules add setters as functions, div().with(key_context("Editor")).
    template <class F>
    D&& with(F&& f) {
        std::forward<F>(f)(static_cast<D&>(*this));
        return self();
    }

    // pointer listeners
    D&& on_click(Interactivity::ClickFn f) {
        node_->interact().click.push_back(std::move(f));
        return self();
    }
    D&& on_mouse_down(MouseButton b, Interactivity::MouseDownFn f) {
        node_->interact().mouse_down.emplace_back(b, std::move(f));
        return self();
    }
    D&& on_mouse_up(MouseButton b, Interactivity::MouseUpFn f) {
        node_->interact().mouse_up.emplace_back(b, std::move(f));
        return self();
    }
    // The button was released while the pointer was not over this element.
    D&& on_mouse_up_out(MouseButton b, Interactivity::MouseUpFn f) {
        node_->interact().mouse_up_out.emplace_back(b, std::move(f));
        return self();
    }
    D&& on_mouse_move(Interactivity::MouseMoveFn f) {
        node_->interact().mouse_move.push_back(std::move(f));
        return self();
    }
    // Called with true when the pointer enters the element and false when it leaves.
    D&& on_hover(Interactivity::HoverFn f) {
        node_->interact().hover.push_back(std::move(f));
        return self();
    }
    D&& on_scroll_wheel(Interactivity::ScrollFn f) {
        node_->interact().scroll_wheel.push_back(std::move(f));
        return self();
    }
    // Elements behind this one (other than its ancestors) get no pointer events and no hover while
    // the pointer is over it: for scrims, dialogs and floating menus.
    D&& occlude() {
        node_->interact().occludes = true;
        return self();
    }
    // Files from another program dropped on this element.
    D&& on_drop_paths(Interactivity::PathsFn f) {
        node_->interact().drop_paths.push_back(std::move(f));
        return self();
    }

    // state styles: laid over the element's own while the pointer is over it / while a drag of T is
    // over it. They change painting only (colours, opacity, shadows, cursor), never layout.
    template <class F>
    D&& hover(F&& refine) {
        StyleRefinement r;
        std::forward<F>(refine)(r);
        node_->interact().hover_style = std::move(r);
        return self();
    }
    template <class T>
    D&& drag_over(std::function<void(StyleRefinement&, const T&)> refine) {
        node_->interact().drag_over_styles.push_back(
            {typeid(T),
             [f = std::move(refine)](StyleRefinement& r, const void* v) { f(r, *static_cast<const T*>(v)); }});
        return self();
    }
    // Shown at the pointer once it has rested on the element; dropped when it leaves.
    D&& tooltip(Interactivity::TooltipFn build) {
        node_->interact().tooltip = std::move(build);
        return self();
    }

    // typed drag and drop inside the application
    // Pressing here and moving starts a drag carrying a copy of `value`; `preview` builds the view
    // drawn under the pointer (offset: where the press was, relative to the element's origin).
    template <class T>
    D&& on_drag(T value, std::function<AnyView(const T&, Point offset, Window&, App&)> preview) {
        node_->interact().drag =
            Interactivity::DragSource{typeid(T), std::make_shared<const T>(std::move(value)),
                                      [f = std::move(preview)](const void* v, Point offset, Window& w, App& a) {
                                          return f ? f(*static_cast<const T*>(v), offset, w, a) : AnyView();
                                      }};
        return self();
    }
    // Every move of a drag carrying a T, wherever the pointer is.
    template <class T>
    D&& on_drag_move(std::function<void(const DragMoveEvent<T>&, Window&, App&)> f) {
        node_->interact().drag_move.push_back(
            {typeid(T), [f = std::move(f)](const void* v, Point pos, Bounds b, Modifiers m, Window& w, App& a) {
                 f(DragMoveEvent<T>{pos, b, m, static_cast<const T*>(v)}, w, a);
             }});
        return self();
    }
    // A drag carrying a T released over this element (the front-most such element takes it).
    template <class T>
    D&& on_drop(std::function<void(const T&, Window&, App&)> f) {
        node_->interact().drop.push_back(
            {typeid(T), [f = std::move(f)](const void* v, Window& w, App& a) { f(*static_cast<const T*>(v), w, a); }});
        return self();
    }

    // display and flex
    D&& block() {
        s().display = Display::Block;
        return self();
    }
    D&& flex() {
        s().display = Display::Flex;
        return self();
    }
    D&& flex_row() {
        s().display = Display::Flex;
        s().direction = FlexDirection::Row;
        return self();
    }
    D&& flex_col() {
        s().display = Display::Flex;
        s().direction = FlexDirection::Column;
        return self();
    }
    D&& flex_wrap() {
        s().wrap = true;
        return self();
    }
    D&& hidden() {
        s().display = Display::None;
        return self();
    }
    D&& gap(Length v) {
        s().gap_x = v;
        s().gap_y = v;
        return self();
    }
    D&& gap_x(Length v) {
        s().gap_x = v;
        return self();
    }
    D&& gap_y(Length v) {
        s().gap_y = v;
        return self();
    }
    D&& grow(float v = 1) {
        s().grow = v;
        return self();
    }
    D&& shrink(float v = 1) {
        s().shrink = v;
        return self();
    }
    D&& basis(Length v) {
        s().basis = v;
        return self();
    }
    D&& flex_1() {
        s().grow = 1;
        s().shrink = 1;
        s().basis = px(0);
        return self();
    }
    D&& flex_none() {
        s().grow = 0;
        s().shrink = 0;
        return self();
    }
    D&& items_start() {
        s().align_items = Align::Start;
        return self();
    }
    D&& items_center() {
        s().align_items = Align::Center;
        return self();
    }
    D&& items_end() {
        s().align_items = Align::End;
        return self();
    }
    D&& items_stretch() {
        s().align_items = Align::Stretch;
        return self();
    }
    D&& self_align(Align a) {
        s().align_self = a;
        return self();
    }
    D&& content_align(AlignContent a) {
        s().align_content = a;
        return self();
    }
    D&& justify_center() {
        s().justify = Justify::Center;
        return self();
    }
    D&& justify_end() {
        s().justify = Justify::End;
        return self();
    }
    D&& justify_between() {
        s().justify = Justify::SpaceBetween;
        return self();
    }

    // sizes
    D&& w(Length v) {
        s().width = v;
        return self();
    }
    D&& h(Length v) {
        s().height = v;
        return self();
    }
    D&& size(Length v) {
        s().width = v;
        s().height = v;
        return self();
    }
    D&& size_full() {
        s().width = full();
        s().height = full();
        return self();
    }
    D&& w_full() {
        s().width = full();
        return self();
    }
    D&& h_full() {
        s().height = full();
        return self();
    }
    D&& min_w(Length v) {
        s().min_width = v;
        return self();
    }
    D&& min_h(Length v) {
        s().min_height = v;
        return self();
    }
    D&& max_w(Length v) {
        s().max_width = v;
        return self();
    }
    D&& max_h(Length v) {
        s().max_height = v;
        return self();
    }

    // padding and margins
    D&& p(Length v) {
        s().padding = Edges<Length>::all(v);
        return self();
    }
    D&& p_x(Length v) {
        s().padding.left = v;
        s().padding.right = v;
        return self();
    }
    D&& p_y(Length v) {
        s().padding.top = v;
        s().padding.bottom = v;
        return self();
    }
    D&& p_t(Length v) {
        s().padding.top = v;
        return self();
    }
    D&& p_r(Length v) {
        s().padding.right = v;
        return self();
    }
    D&& p_b(Length v) {
        s().padding.bottom = v;
        return self();
    }
    D&& p_l(Length v) {
        s().padding.left = v;
        return self();
    }
    D&& m(Length v) {
        s().margin = Edges<Length>::all(v);
        return self();
    }
    D&& m_x(Length v) {
        s().margin.left = v;
        s().margin.right = v;
        return self();
    }
    D&& m_y(Length v) {
        s().margin.top = v;
        s().margin.bottom = v;
        return self();
    }
    D&& m_t(Length v) {
        s().margin.top = v;
        return self();
    }
    D&& m_r(Length v) {
        s().margin.right = v;
        return self();
    }
    D&& m_b(Length v) {
        s().margin.bottom = v;
        return self();
    }
    D&& m_l(Length v) {
        s().margin.left = v;
        return self();
    }

    // positioning
    D&& relative() {
        s().position = Position::Relative;
        return self();
    }
    D&& absolute() {
        s().position = Position::Absolute;
        return self();
    }
    D&& top(Length v) {
        s().inset.top = v;
        return self();
    }
    D&& right(Length v) {
        s().inset.right = v;
        return self();
    }
    D&& bottom(Length v) {
        s().inset.bottom = v;
        return self();
    }
    D&& left(Length v) {
        s().inset.left = v;
        return self();
    }
    D&& inset(Length v) {
        s().inset = Edges<Length>::all(v);
        return self();
    }

    // overflow
    D&& overflow_hidden() {
        s().overflow_x = s().overflow_y = Overflow::Hidden;
        return self();
    }
    D&& overflow_x_scroll() {
        s().overflow_x = Overflow::Scroll;
        return self();
    }
    D&& overflow_y_scroll() {
        s().overflow_y = Overflow::Scroll;
        return self();
    }

    // painting
    D&& bg(Rgba c) {
        s().background = Fill{c};
        return self();
    }
    D&& bg(LinearGradient g) {
        s().background = Fill{g};
        return self();
    }
    D&& border(float width = 1) {
        s().border_widths = Edges<float>::all(width);
        return self();
    }
    D&& border_t(float width = 1) {
        s().border_widths.top = width;
        return self();
    }
    D&& border_r(float width = 1) {
        s().border_widths.right = width;
        return self();
    }
    D&& border_b(float width = 1) {
        s().border_widths.bottom = width;
        return self();
    }
    D&& border_l(float width = 1) {
        s().border_widths.left = width;
        return self();
    }
    D&& border_color(Rgba c) {
        s().border_color = c;
        return self();
    }
    D&& border_dashed() {
        s().border_style = BorderStyle::Dashed;
        return self();
    }
    D&& rounded(float r) {
        s().corner_radii = Corners<float>::all(r);
        return self();
    }
    D&& rounded_full() { return rounded(9999); }
    D&& shadow(std::vector<BoxShadow> v) {
        s().shadows = std::move(v);
        return self();
    }
    D&& opacity(float v) {
        s().opacity = v;
        return self();
    }
    D&& cursor(Cursor c) {
        s().cursor = c;
        return self();
    }
    D&& object_fit(ObjectFit f) {
        s().object_fit = f;
        return self();
    }

    // text (inherited by descendants)
    D&& font_family(std::string v) {
        s().text.font_family = std::move(v);
        return self();
    }
    D&& text_size(Length v) {
        s().text.font_size = v;
        return self();
    }
    D&& font_weight(uint16_t v) {
        s().text.font_weight = v;
        return self();
    }
    D&& line_height(Length v) {
        s().text.line_height = v;
        return self();
    }
    D&& text_color(Rgba c) {
        s().text.color = c;
        return self();
    }
    D&& text_center() {
        s().text.align = TextAlign::Center;
        return self();
    }
    D&& whitespace_nowrap() {
        s().text.white_space = WhiteSpace::NoWrap;
        return self();
    }
    D&& text_ellipsis() {
        s().text.ellipsis = true;
        return self();
    }
    D&& underline() {
        s().text.underline = true;
        return self();
    }

protected:
    Style& s() { return node_->style; }
    D&& self() { return static_cast<D&&>(*this); }
};

// A box with children.
class Div : public Styled<Div> {
public:
    Div() : Styled(NodeKind::Box) {}
    Div&& child(AnyElement e) {
        if (!e.empty()) node_->children.push_back(e.release());
        return self();
    }
    template <class R>
    Div&& children(R&& range) {
        for (auto&& e : range) child(AnyElement(std::move(e)));
        return self();
    }
    // Scrolls by the handle's offset and reports its viewport and content size back to it. A scroll
    // container without a handle gets one from its window, kept while the element stays.
    Div&& track_scroll(const ScrollHandle& handle) {
        node_->scroll = handle;
        return self();
    }
};

class Text : public Styled<Text> {
public:
    explicit Text(std::string content) : Styled(NodeKind::Text) { node_->text = std::move(content); }
};

class Img : public Styled<Img> {
public:
    explicit Img(Image image) : Styled(NodeKind::Image) { node_->image = std::move(image); }
    // Scales the picture to cover the whole box, cropping what overflows.
    Img&& object_cover() { return object_fit(ObjectFit::Cover); }
    Img&& object_contain() { return object_fit(ObjectFit::Contain); }
};

class Canvas : public Styled<Canvas> {
public:
    Canvas(CanvasPrepaint prepaint, CanvasPaint paint) : Styled(NodeKind::Canvas) {
        node_->prepaint = std::move(prepaint);
        node_->paint = std::move(paint);
    }
    // Says what the paint step draws (a hash of its inputs): while the key, the bounds and the
    // content mask stay the same, the window need not repaint it. Without one it repaints every frame.
    Canvas&& paint_key(uint64_t key) {
        node_->paint_key = key;
        return self();
    }
    // The paint step draws nothing (it reports bounds or probes): it never makes the window repaint.
    Canvas&& paints_nothing() {
        node_->paints_nothing = true;
        return self();
    }
};

// An icon drawn from an SVG asset ("icons/play.svg"), tinted with the inherited text colour. It
// has no size of its own: give it one. An asset that is missing or does not parse draws nothing.
class Svg : public Styled<Svg> {
public:
    explicit Svg(std::string asset_path) : Styled(NodeKind::Svg) { node_->svg_path = std::move(asset_path); }
};

inline Div div() { return Div(); }
inline Text text(std::string content) { return Text(std::move(content)); }
inline Img img(Image image) { return Img(std::move(image)); }
inline Svg svg(std::string asset_path) { return Svg(std::move(asset_path)); }
inline Canvas canvas(CanvasPrepaint prepaint, CanvasPaint paint) {
    return Canvas(std::move(prepaint), std::move(paint));
}
AnyElement custom(std::shared_ptr<CustomElement> element);
AnyElement view(std::shared_ptr<View> v);
inline AnyElement view(const AnyView& v) { return view(v.view()); }

}  // namespace gui
