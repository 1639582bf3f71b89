#include "gui/window.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include "gui/app.hpp"
#include "gui/reach.hpp"
#include "gui/tab_focus.hpp"
#include "gui/image_scaling.hpp"

namespace gui {

namespace window_detail {

thread_local Window* current_window = nullptr;

struct CurrentWindow {
    Window* previous;
    explicit CurrentWindow(Window* w) : previous(current_window) { current_window = w; }
    ~CurrentWindow() { current_window = previous; }
    CurrentWindow(const CurrentWindow&) = delete;
    CurrentWindow& operator=(const CurrentWindow&) = delete;
};

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool scrolls(const Style& s) { return s.overflow_x == Overflow::Scroll || s.overflow_y == Overflow::Scroll; }

bool takes_press(const Interactivity& in) {
    return !in.click.empty() ||
           std::ranges::any_of(in.mouse_down, [](const auto& e) { return e.first == MouseButton::Left; });
}

// How far a wheel step moving from `before` to `next` along one axis must go instead so that a control
// spanning [lo, hi] that the edge it moves towards cuts shows whole; a control longer than the view
// brings its near end to the view's edge. `start` and `end` are the view's edges; offsets fall as the
// content moves towards its end.
float reveal_cut(float before, float next, float lo, float hi, float start, float end) {
    const bool fits = hi - lo <= end - start;
    if (next < before && lo < end && hi > end + 0.5f) return std::min(next, before - (fits ? hi - end : lo - start));
    if (next > before && hi > start && lo < start - 0.5f)
        return std::max(next, before + (fits ? start - lo : end - hi));
    return next;
}

// An element's key is its parent's, "/", then "#" and its id or else its place among its siblings.
void append_key_segment(std::string& key, const ElementNode& n, size_t index) {
    key += '/';
    if (n.id) {
        key += '#';
        key += n.id->text();
    } else {
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
        key.append(digits, end);
    }
}

// A kept tree as its builder made it: the styles of the last frame taken off. Its layout stays for
// a frame that gives it the same box; the sizes of its content are worked out again otherwise (the
// text it inherits may have changed).
void unprepare(ElementNode& n) {
    if (n.interactivity && n.interactivity->unrefined) n.style = *std::exchange(n.interactivity->unrefined, nullptr);
    n.layout.min_content_width.reset();
    n.layout.max_content_width.reset();
    n.layout.heights.clear();
    for (auto& c : n.children) unprepare(*c);
}

// Where two builds of a part differ in what they show or how they take input (listeners are
// compared by count: their captures cannot be); empty when they do not.
std::string first_difference(const ElementNode& a, const ElementNode& b, const std::string& at) {
    const std::string here = at + "/" + (a.id ? "#" + a.id->text() : std::string("?"));
    const auto counts = [](const ElementNode& n) {
        const Interactivity* in = n.interactivity.get();
        if (!in) return std::vector<size_t>{};
        return std::vector<size_t>{in->click.size(),          in->mouse_down.size(),
                                   in->mouse_up.size(),       in->mouse_up_out.size(),
                                   in->mouse_move.size(),     in->hover.size(),
                                   in->scroll_wheel.size(),   in->drop_paths.size(),
                                   in->hover_style ? 1u : 0u, in->drag_over_styles.size(),
                                   in->tooltip ? 1u : 0u,     in->drag ? 1u : 0u,
                                   in->drag_move.size(),      in->drop.size(),
                                   in->occludes ? 1u : 0u};
    };
    if (a.kind != b.kind || a.id != b.id) return here + ": another element";
    if (!(a.style == b.style)) return here + ": another style";
    if (a.text != b.text || a.svg_path != b.svg_path) return here + ": another text or icon";
    if (a.image.has_value() != b.image.has_value() || (a.image && a.image->id() != b.image->id()))
        return here + ": another picture";
    if (a.paint_key != b.paint_key || a.paints_nothing != b.paints_nothing ||
        static_cast<bool>(a.custom) != static_cast<bool>(b.custom))
        return here + ": other painting";
    if (counts(a) != counts(b) || a.extensions.size() != b.extensions.size()) return here + ": other listeners";
    if (a.children.size() != b.children.size()) return here + ": other children";
    for (size_t i = 0; i < a.children.size(); ++i)
        if (std::string d = first_difference(*a.children[i], *b.children[i], here); !d.empty()) return d;
    return {};
}

// Pictures the frame scaled as it painted them are scaled once more on a worker and kept, so the
// frames after paint them by a plain copy. Nothing redraws for it: the picture looks the same.
void prepare_resampled_images(App& app) {
    end_image_frame();
    for (Resampled& r : take_resampled_images()) {
        auto job = app.background().spawn([r = std::move(r)] {
            try {
                (void)prepare_image(r.image, r.box);
            } catch (...) {
                // The picture keeps being scaled as it is painted; the log keeps why.
                base::tell_current_thread_failure("scaling a picture ahead failed: " + base::current_exception_text());
            }
        });
        app.foreground().spawn(std::move(job)).detach();
    }
}

}  // namespace window_detail

Window* Window::current() { return window_detail::current_window; }

Window::Window(App& app, WindowHandle handle, std::unique_ptr<PlatformWindow> platform, WindowSurface surface,
               std::function<AnyView(Window&, App&)> build_root)
    : app_(&app),
      handle_(handle),
      platform_(std::move(platform)),
      surface_(std::move(surface)),
      build_root_(std::move(build_root)) {}

Window::~Window() {
    close_tooltip();
    // The frame's callbacks and the views may hold entities; they go before the window's state.
    frame_.reset();
    hitboxes_.clear();
    hover_owners_.clear();
    drag_.reset();
    root_ = AnyView();
}

std::optional<Bounds> Window::bounds_of(std::string_view id) const {
    return frame_ ? frame_->bounds_of(id) : std::nullopt;
}

bool Window::press_reaches(Point p, std::string_view id) const {
    const std::string segment = "/#" + std::string(id);
    for (const Hitbox* h : hits(p)) {
        for (size_t at = h->path.find(segment); at != std::string::npos; at = h->path.find(segment, at + 1)) {
            const size_t end = at + segment.size();
            if (end == h->path.size() || h->path[end] == '/') return true;
        }
    }
    return false;
}

bool Window::press_reaches_key(Point p, std::string_view key) const {
    return std::ranges::any_of(hits(p), [&](const Hitbox* h) { return h->path == key; });
}

void Window::click_for_key(Point p) {
    const Point pointer = mouse_;
    const bool inside = mouse_inside_;
    const Instant last_time = last_press_time_;
    const Point last_position = last_press_position_;
    const std::optional<MouseButton> last_button = last_press_button_;
    const int last_count = last_click_count_;
    key_click_ = true;
    on_mouse_down(MouseDownEvent{MouseButton::Left, p, {}, 1});
    on_mouse_up(MouseUpEvent{MouseButton::Left, p, {}, 1});
    key_click_ = false;
    // A click of the pointer after it is no double click.
    mouse_ = pointer;
    mouse_inside_ = inside;
    last_press_time_ = last_time;
    last_press_position_ = last_position;
    last_press_button_ = last_button;
    last_click_count_ = last_count;
    update_cursor();
}

// ---- drawing

void Window::prepare_elements(std::unique_ptr<ElementNode>& slot, std::string& key, size_t index, int depth) {
    // Views become what they render here (rather than in layout) so state styles can reach into them.
    render_views_in_place(slot, depth);
    ElementNode& n = *slot;
    if (!n.extensions.empty())
        if (const auto* part = n.find_extension<RedrawnAlone>()) part_places_[part->key] = {key, index};
    // `key` holds the parent's key and gets it back: one buffer for the whole walk, not one string
    // for each element.
    const size_t parent_length = key.size();
    window_detail::append_key_segment(key, n, index);
    if (window_detail::scrolls(n.style)) {
        if (!n.scroll) n.scroll = scroll_handles_.try_emplace(key).first->second;
        // Also for a kept element, which has its handle from an earlier frame.
        used_scroll_keys_.insert(key);
    }
    if (Interactivity* in = n.interactivity.get()) {
        in->key = key;
        if (hovered_.contains(key)) {
            const bool drag_over = dragging() && !in->drag_over_styles.empty();
            if ((in->hover_style || drag_over) && !in->unrefined) in->unrefined = std::make_unique<Style>(n.style);
            if (in->hover_style) in->hover_style->apply_to(n.style);
            if (drag_over)
                for (const auto& d : in->drag_over_styles)
                    if (d.type == drag_->source.type) {
                        StyleRefinement r;
                        d.fn(r, drag_->source.value.get());
                        r.apply_to(n.style);
                    }
        }
    }
    if (!focus_ring_.empty() && key == focus_ring_) {
        // Laid over the element's own style as a hover style is, so a kept element gets its own back.
        if (Interactivity* in = n.interactivity.get(); in && !in->unrefined)
            in->unrefined = std::make_unique<Style>(n.style);
        n.style.shadows.insert(n.style.shadows.begin(), BoxShadow{focus_ring_color, {}, 0, focus_ring_width});
    }
    for (size_t i = 0; i < n.children.size(); ++i) prepare_elements(n.children[i], key, i, depth);
    key.resize(parent_length);
}

namespace window_detail {

// Where each part drawn alone (Window::redraw_part) lies among the window's hitboxes, which are in
// painting order: a part frame puts the part's new hitboxes in place of its old ones, and those of the
// rest of the window stand with the rest of the tree.
struct PartHitboxes : WindowExtension {
    struct Place {
        std::string key;
        Bounds reach;  // the part's reach
        size_t begin = 0, end = 0;
    };
    std::vector<Place> places;
    bool nested = false;  // a part inside a part: the window's hitboxes are collected whole
};

// The hitboxes of `n` and its subtree within `reach` in painting order, appended to `out`, with where
// the parts drawn alone among them lie. The same keys as prepare_elements gave (the tree has the same
// shape now), in the one buffer `key`, which holds the parent's key and gets it back.
template <class Hitboxes>
void collect_hitboxes_under(const ElementNode& n, size_t index, const Bounds& reach, std::string& key, Hitboxes& out,
                            PartHitboxes& parts, bool in_part = false) {
    if (n.style.display == Display::None) return;
    const size_t parent_length = key.size();
    append_key_segment(key, n, index);
    const RedrawnAlone* part = n.extensions.empty() ? nullptr : n.find_extension<RedrawnAlone>();
    if (part && in_part) parts.nested = true;
    const size_t begin = out.size();
    // Each element takes input only within its reach (gui/reach.hpp): a part drawn past the box of an
    // element around it lies under whatever paints there.
    const bool scroll = n.scroll && scrolls(n.style);
    if (n.interactivity || scroll || n.style.cursor) {
        const Bounds reached = n.layout.bounds.intersect(reach);
        if (!reached.empty()) out.push_back({&n, n.interactivity.get(), reached, n.layout.bounds, key});
    }
    // In painting order: absolutely placed children are in front of their in-flow siblings.
    for (const bool absolute : {false, true})
        for (size_t i = 0; i < n.children.size(); ++i)
            if ((n.children[i]->style.position == Position::Absolute) == absolute)
                collect_hitboxes_under(*n.children[i], i, child_reach(n, reach, *n.children[i]), key, out, parts,
                                       in_part || part);
    if (part) parts.places.push_back({part->key, reach, begin, out.size()});
    key.resize(parent_length);
}

}  // namespace window_detail

void Window::collect_hitboxes(const ElementNode& root, std::string& key, size_t root_index) {
    auto& parts = extension<window_detail::PartHitboxes>();
    parts = {};
    window_detail::collect_hitboxes_under(root, root_index, root_reach(root), key, hitboxes_, parts);
}

AnyElement kept(std::string_view key, uint64_t version, const std::function<AnyElement()>& build) {
    Window* w = Window::current();
    return w ? w->kept(key, version, build) : build();
}

AnyElement Window::kept(std::string_view key, uint64_t version, const std::function<AnyElement()>& build) {
    // A build made only to be compared (parts_match_whole) leaves the last frame's trees where they are.
    if (building_to_compare_) return build();
    auto [it, added] = kept_.try_emplace(std::string(key));
    Kept& k = it->second;
    // The last frame's tree is still whole while this one is built.
    if (added || !k.node || !frame_ || k.version != version || k.frame + 1 != frames_built_) {
        AnyElement built = build();
        if (!built.empty()) built.node()->kept = false;
        k = {version, built.node(), frames_built_};
        return built;
    }
    // Moved out whole: the last frame's tree keeps an empty element in its place.
    auto node = std::make_unique<ElementNode>(std::move(*k.node));
    window_detail::unprepare(*node);
    node->kept = true;
    if (app_->check_kept()) {
        AnyElement fresh = build();
        const std::string d =
            fresh.empty() ? std::string("nothing built") : window_detail::first_difference(*node, *fresh.node(), "");
        if (!d.empty()) {
            std::fprintf(stderr, "the kept part \"%.*s\" is not what its builder makes now at version %llu: %s\n",
                         static_cast<int>(key.size()), key.data(), static_cast<unsigned long long>(version), d.c_str());
            std::abort();
        }
    }
    k.node = node.get();
    k.frame = frames_built_;
    return AnyElement(std::move(node));
}

bool Window::redraw_part(std::string key, std::function<AnyElement()> build) {
    if (!has_part(key) || !part_places_.contains(key)) return false;
    std::erase_if(parts_due_, [&](const auto& due) { return due.first == key; });
    parts_due_.emplace_back(std::move(key), std::move(build));
    return true;
}

void Window::draw_parts() {
    auto due = std::exchange(parts_due_, {});
    if (!frame_) return;
    window_detail::CurrentWindow current(this);
    bool any = false;
    auto& hit_parts = extension<window_detail::PartHitboxes>();
    bool whole_hitboxes = hit_parts.nested;
    for (auto& [key, build] : due) {
        const auto place = part_places_.find(key);
        if (place == part_places_.end()) continue;
        std::unique_ptr<ElementNode> node = build().release();
        if (!node) continue;
        std::string parent_key = place->second.first;
        prepare_elements(node, parent_key, place->second.second, 0);
        const ElementNode* fresh = node.get();
        if (!frame_->replace_part(key, std::move(node))) continue;
        any = true;
        // The part's hitboxes point into the tree it leaves: its new tree's take their place.
        const auto at = std::ranges::find(hit_parts.places, key, &window_detail::PartHitboxes::Place::key);
        if (whole_hitboxes || at == hit_parts.places.end()) {
            whole_hitboxes = true;
            continue;
        }
        decltype(hitboxes_) fresh_boxes;
        window_detail::PartHitboxes inside;
        window_detail::collect_hitboxes_under(*fresh, place->second.second, at->reach, parent_key, fresh_boxes, inside);
        if (inside.nested || inside.places.size() != 1) {
            whole_hitboxes = true;
            continue;
        }
        const size_t begin = at->begin, end = at->end;
        const auto first = hitboxes_.begin() + static_cast<ptrdiff_t>(begin);
        hitboxes_.erase(first, hitboxes_.begin() + static_cast<ptrdiff_t>(end));
        hitboxes_.insert(hitboxes_.begin() + static_cast<ptrdiff_t>(begin),
                         std::make_move_iterator(fresh_boxes.begin()), std::make_move_iterator(fresh_boxes.end()));
        const ptrdiff_t by = static_cast<ptrdiff_t>(fresh_boxes.size()) - static_cast<ptrdiff_t>(end - begin);
        at->end = begin + fresh_boxes.size();
        // The parts are not nested, so those after it in painting order come after it in the list.
        for (auto other = at + 1; other != hit_parts.places.end(); ++other) {
            other->begin = static_cast<size_t>(static_cast<ptrdiff_t>(other->begin) + by);
            other->end = static_cast<size_t>(static_cast<ptrdiff_t>(other->end) + by);
        }
    }
    std::string key;
    if (any) {
        DrawOptions options;
        options.layout = app_->layout_options(rem_size());
        surface_.paint_into(platform_->pixels_to_paint(surface_.pixel_width(), surface_.pixel_height()));
        surface_.paint(*frame_, options);
        if (app_->check_kept()) check_parts_match_whole(options);
    }
    if (whole_hitboxes) {
        hitboxes_.clear();
        const ElementNode& page_layer = frame_->root();
        if (!page_layer.children.empty()) collect_hitboxes(*page_layer.children.front(), key, 0);
    }
    if (any) frame_done();
}

void Window::check_parts_match_whole(const DrawOptions& options) {
    if (tooltip_visible() || dragging()) return;  // the window's own layers are not built again here
    building_to_compare_ = true;
    std::unique_ptr<ElementNode> tree = view(root_).release();
    std::string key;
    auto places = part_places_;
    prepare_elements(tree, key, 0, 0);
    part_places_ = std::move(places);
    building_to_compare_ = false;
    auto layer = std::make_unique<ElementNode>();
    layer->style.width = full();
    layer->style.height = full();
    layer->children.push_back(std::move(tree));
    Frame whole = Frame::lay_out(AnyElement(std::move(layer)), surface_.logical_size(), options.layout);
    const PixelBox window{0, 0, static_cast<int32_t>(surface_.pixel_width()),
                          static_cast<int32_t>(surface_.pixel_height())};
    const PaintRecord a = frame_->record(surface_.scale_factor(), window, 0);
    const PaintRecord b = whole.record(surface_.scale_factor(), window, 0);
    if (const std::optional<PixelBox> d = first_paint_difference(a, b)) {
        std::fprintf(stderr,
                     "a part drawn alone left the window otherwise than a whole redraw: it differs in the "
                     "pixels %d,%d to %d,%d\n",
                     d->x0, d->y0, d->x1, d->y1);
        std::abort();
    }
    // The check's record set each node's painted area: the frame painted is recorded again.
    (void)frame_->record(surface_.scale_factor(), window, 0);
}

void Window::frame_done() {
    platform_->present(surface_);
    app_->frame_presented(handle_);
    window_detail::prepare_resampled_images(*app_);
    // Layout may have moved things under a resting pointer.
    update_hover();
    update_cursor();
    // A tooltip goes when its element no longer has the pointer: closed, hidden or covered.
    if (tooltip_ && tooltip_->view && !hovered_.contains(tooltip_->key)) close_tooltip();
    if (KeyboardLayer* k = app_->keyboard_layer()) k->frame_drawn(*this);
}

AnyElement Window::build_whole() {
    dirty_ = false;
    // A whole frame builds the parts anew too.
    parts_due_.clear();
    part_places_.clear();
    ++frames_built_;
    rendered_entities_.clear();
    used_scroll_keys_.clear();

    std::unique_ptr<ElementNode> tree = view(root_).release();
    std::string key;
    key.reserve(256);
    prepare_elements(tree, key, 0, 0);

    // The page and, above it, what the window itself shows: the tooltip and the drag preview.
    auto layer = std::make_unique<ElementNode>();
    layer->style.width = full();
    layer->style.height = full();
    layer->children.push_back(std::move(tree));
    auto add_overlay = [&](const AnyView& v, Point at, const char* name) {
        auto holder = std::make_unique<ElementNode>();
        holder->style.position = Position::Absolute;
        holder->style.inset.left = px(at.x);
        holder->style.inset.top = px(at.y);
        holder->children.push_back(view(v).release());
        key = name;
        prepare_elements(holder, key, 0, 0);
        layer->children.push_back(std::move(holder));
    };
    if (tooltip_ && tooltip_->view) add_overlay(tooltip_->view, tooltip_->position, "~tooltip");
    if (dragging() && drag_->preview) add_overlay(drag_->preview, mouse_ - drag_->offset, "~drag");

    std::erase_if(scroll_handles_, [&](const auto& e) { return !used_scroll_keys_.contains(e.first); });
    // A part left out of this frame is built anew when it comes back.
    std::erase_if(kept_, [&](const auto& e) { return e.second.frame != frames_built_; });
    return AnyElement(std::move(layer));
}

void Window::draw() {
    if (!dirty_) {
        draw_parts();
        return;
    }
    window_detail::CurrentWindow current(this);
    if (!root_ && build_root_) root_ = build_root_(*this, *app_);
    DrawOptions options;
    options.layout = app_->layout_options(rem_size());
    // Kept parts are taken from the tree of the frame before, so it stands until the build is done.
    AnyElement whole = build_whole();
    frame_.reset();
    hitboxes_.clear();
    Frame frame = Frame::lay_out(std::move(whole), surface_.logical_size(), options.layout);
    frame.prepaint();
    // A prepaint that learnt what only layout tells (a panel's size, for a fit) and asked for another
    // build gets it before anything is shown: this frame would be painted and presented only to be
    // replaced. Not while the frame shown last still asked after its own second build: one that asks
    // at every prepaint is built once a frame and shown a frame late, as before.
    if (dirty_ && !prepaint_asked_) {
        Frame again = Frame::lay_out(build_whole(), surface_.logical_size(), options.layout);
        frame = std::move(again);
        frame.prepaint();
    }
    prepaint_asked_ = dirty_;

    surface_.paint_into(platform_->pixels_to_paint(surface_.pixel_width(), surface_.pixel_height()));
    frame_.emplace(std::move(frame));
    surface_.paint(*frame_, options);

    // Overlays are not hit: the pointer acts on the page under them.
    const ElementNode& page_layer = frame_->root();
    std::string key;
    if (!page_layer.children.empty()) collect_hitboxes(*page_layer.children.front(), key, 0);

    frame_done();
}

BgraImage Window::snapshot_painted_whole() {
    if (!frame_) return snapshot();
    auto fresh = WindowSurface::create(surface_.logical_size(), surface_.scale_factor());
    if (!fresh) return {};
    window_detail::CurrentWindow current(this);
    DrawOptions options;
    options.layout = app_->layout_options(rem_size());
    options.whole = true;
    fresh->paint(*frame_, options);
    return fresh->snapshot();
}

// ---- hit testing

std::vector<const Window::Hitbox*> Window::hits(Point p) const {
    std::vector<const Hitbox*> out;
    const std::string* occluder = nullptr;  // behind it, only its ancestors still count
    for (auto it = hitboxes_.rbegin(); it != hitboxes_.rend(); ++it) {
        if (!it->bounds.contains(p)) continue;
        if (occluder && !(occluder->size() > it->path.size() && occluder->starts_with(it->path) &&
                          (*occluder)[it->path.size()] == '/'))
            continue;
        out.push_back(&*it);
        if (!occluder && it->interactivity && it->interactivity->occludes) occluder = &it->path;
    }
    return out;
}

const Window::Hitbox* Window::find_hitbox(const std::string& key) const {
    for (const Hitbox& h : hitboxes_)
        if (h.interactivity && h.interactivity->key == key) return &h;
    return nullptr;
}

// ---- input

void Window::handle_input(const PlatformInput& input) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, MouseDownEvent>) {
                on_mouse_down(e);
            } else if constexpr (std::is_same_v<E, MouseUpEvent>) {
                on_mouse_up(e);
            } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
                on_mouse_move(e);
            } else if constexpr (std::is_same_v<E, MouseExitEvent>) {
                modifiers_ = e.modifiers;
                on_mouse_exit();
            } else if constexpr (std::is_same_v<E, ScrollWheelEvent>) {
                on_scroll(e);
            } else if constexpr (std::is_same_v<E, FileDropEvent>) {
                on_file_drop(e);
            } else if constexpr (std::is_same_v<E, KeyInput>) {
                modifiers_ = e.modifiers;
                if (KeyboardLayer* k = app_->keyboard_layer()) k->key(*this, e);
            } else if constexpr (std::is_same_v<E, TextInput>) {
                if (KeyboardLayer* k = app_->keyboard_layer()) k->text(*this, e);
            } else if constexpr (std::is_same_v<E, ImeComposition>) {
                if (KeyboardLayer* k = app_->keyboard_layer()) k->ime(*this, e);
            } else if constexpr (std::is_same_v<E, WindowResized>) {
                on_resize(e);
            } else if constexpr (std::is_same_v<E, WindowCloseRequested>) {
                if (app_->window_close_allowed(handle_, e)) (void)app_->close_window(handle_);
            } else if constexpr (std::is_same_v<E, WindowActivation>) {
                active_ = e.active;
                if (KeyboardLayer* k = app_->keyboard_layer()) k->activation_changed(*this, e.active);
                app_->window_activation_changed(handle_, e.active);
            }
        },
        input);
}

void Window::on_mouse_down(const MouseDownEvent& event) {
    MouseDownEvent e = event;
    mouse_ = e.position;
    mouse_inside_ = true;
    modifiers_ = e.modifiers;
    pressed_button_ = e.button;
    const Instant now = app_->now();
    if (e.click_count <= 0) {
        const bool again = last_press_button_ == e.button && now - last_press_time_ <= double_click_time &&
                           window_detail::distance(last_press_position_, e.position) <= double_click_distance_px;
        e.click_count = again ? last_click_count_ + 1 : 1;
    }
    last_press_time_ = now;
    last_press_position_ = e.position;
    last_press_button_ = e.button;
    last_click_count_ = e.click_count;
    close_tooltip();
    if (KeyboardLayer* k = app_->keyboard_layer(); k && !key_click_) k->pointer_pressed(*this);

    const auto under = hits(e.position);
    Press press{e, {}, std::nullopt, {}};
    for (const Hitbox* h : under) {
        if (!h->interactivity) continue;
        if (e.button == MouseButton::Left && !h->interactivity->click.empty())
            press.keys.push_back(h->interactivity->key);
        if (e.button == MouseButton::Left && h->interactivity->drag && !press.drag_source) {
            press.drag_source = h->interactivity->drag;
            press.drag_offset = e.position - h->element_bounds.origin;
        }
    }
    press_ = std::move(press);
    propagation_stopped_ = false;
    for (const Hitbox* h : under) {
        if (!h->interactivity) continue;
        for (const auto& [button, fn] : h->interactivity->mouse_down)
            if (button == e.button && !propagation_stopped_) fn(e, *this, *app_);
        if (propagation_stopped_) break;
    }
    propagation_stopped_ = false;
    update_cursor();
}

void Window::on_mouse_up(const MouseUpEvent& event) {
    MouseUpEvent e = event;
    mouse_ = e.position;
    modifiers_ = e.modifiers;
    pressed_button_.reset();
    std::optional<Press> press = std::move(press_);
    press_.reset();
    if (press && press->event.button == e.button && e.click_count <= 0) e.click_count = press->event.click_count;
    const auto under = hits(e.position);

    // An in-app drag ends: the front-most element taking its type gets the payload.
    bool dropped_drag = false;
    if (dragging() && e.button == MouseButton::Left) {
        Drag drag = std::move(*drag_);
        drag_.reset();
        dropped_drag = true;
        bool taken = false;
        for (const Hitbox* h : under) {
            if (!h->interactivity) continue;
            for (const auto& d : h->interactivity->drop)
                if (d.type == drag.source.type) {
                    d.fn(drag.source.value.get(), *this, *app_);
                    taken = true;
                }
            if (taken) break;
        }
        refresh();
    } else if (drag_ && e.button == MouseButton::Left) {
        drag_.reset();
    }

    propagation_stopped_ = false;
    for (const Hitbox* h : under) {
        if (!h->interactivity) continue;
        for (const auto& [button, fn] : h->interactivity->mouse_up)
            if (button == e.button && !propagation_stopped_) fn(e, *this, *app_);
        if (propagation_stopped_) break;
    }
    propagation_stopped_ = false;
    // Released outside: every element not under the pointer that asked.
    for (auto it = hitboxes_.rbegin(); it != hitboxes_.rend(); ++it) {
        if (!it->interactivity || std::find(under.begin(), under.end(), &*it) != under.end()) continue;
        for (const auto& [button, fn] : it->interactivity->mouse_up_out)
            if (button == e.button) fn(e, *this, *app_);
    }
    // A click: pressed and released on the same element.
    if (press && !dropped_drag && e.button == MouseButton::Left && press->event.button == MouseButton::Left) {
        const ClickEvent click{press->event, e, false};
        propagation_stopped_ = false;
        for (const Hitbox* h : under) {
            if (!h->interactivity || h->interactivity->click.empty()) continue;
            if (std::find(press->keys.begin(), press->keys.end(), h->interactivity->key) == press->keys.end()) continue;
            for (const auto& fn : h->interactivity->click)
                if (!propagation_stopped_) fn(click, *this, *app_);
            if (propagation_stopped_) break;
        }
        propagation_stopped_ = false;
    }
    update_hover();
    update_cursor();
}

void Window::on_mouse_move(const MouseMoveEvent& e) {
    mouse_ = e.position;
    mouse_inside_ = true;
    modifiers_ = e.modifiers;
    if (!e.pressed_button && press_) {
        // The button went up where we could not see it (outside the window).
        press_.reset();
        pressed_button_.reset();
        if (drag_) {
            drag_.reset();
            refresh();
        }
    }
    if (press_ && press_->drag_source && !drag_ && e.pressed_button == MouseButton::Left &&
        window_detail::distance(press_->event.position, e.position) > drag_threshold_px) {
        drag_ = Drag{*press_->drag_source, press_->drag_offset, true, {}};
        if (drag_->source.preview)
            drag_->preview = drag_->source.preview(drag_->source.value.get(), drag_->offset, *this, *app_);
        press_->keys.clear();  // a drag is no click
        close_tooltip();
    }
    if (dragging()) {
        const Interactivity::DragSource source = drag_->source;
        for (const Hitbox& h : hitboxes_) {
            if (!h.interactivity) continue;
            for (const auto& m : h.interactivity->drag_move)
                if (m.type == source.type)
                    m.fn(source.value.get(), e.position, h.element_bounds, e.modifiers, *this, *app_);
        }
        refresh();  // the preview follows the pointer
    }
    propagation_stopped_ = false;
    for (const Hitbox* h : hits(e.position)) {
        if (!h->interactivity) continue;
        for (const auto& fn : h->interactivity->mouse_move)
            if (!propagation_stopped_) fn(e, *this, *app_);
        if (propagation_stopped_) break;
    }
    propagation_stopped_ = false;
    update_hover();
    update_tooltip();
    update_cursor();
}

void Window::on_mouse_exit() {
    mouse_inside_ = false;
    update_hover();
    close_tooltip();
    update_cursor();
}

void Window::on_scroll(const ScrollWheelEvent& e) {
    mouse_ = e.position;
    modifiers_ = e.modifiers;
    close_tooltip();
    const auto under = hits(e.position);
    propagation_stopped_ = false;
    for (const Hitbox* h : under) {
        if (!h->interactivity) continue;
        for (const auto& fn : h->interactivity->scroll_wheel)
            if (!propagation_stopped_) fn(e, *this, *app_);
        if (propagation_stopped_) break;
    }
    if (propagation_stopped_) {
        propagation_stopped_ = false;
        return;
    }
    // The front-most scroll container under the pointer that can still move that way scrolls.
    const Point delta = e.pixel_delta();
    for (const Hitbox* h : under) {
        if (!h->node->scroll || !window_detail::scrolls(h->node->style)) continue;
        ScrollHandle handle = *h->node->scroll;
        const Point before = handle.offset();
        Point next = before;
        if (h->node->style.overflow_x == Overflow::Scroll) next.x += delta.x;
        if (h->node->style.overflow_y == Overflow::Scroll) next.y += delta.y;
        // A notch is a fixed step: it goes on far enough to show whole a control the edge it moves
        // towards cuts, so a chip cut at a panel's foot is one notch away, not two or three. A touchpad's
        // pixels move the content just as far as the fingers did.
        if (e.delta.in_lines) {
            const Bounds v = handle.viewport();
            const std::string inside = h->path + "/";
            for (const Hitbox& c : hitboxes_) {
                if (!c.interactivity || !window_detail::takes_press(*c.interactivity) || !c.path.starts_with(inside))
                    continue;
                const Bounds& b = c.element_bounds;
                next.y = window_detail::reveal_cut(before.y, next.y, b.top(), b.bottom(), v.top(), v.bottom());
                next.x = window_detail::reveal_cut(before.x, next.x, b.left(), b.right(), v.left(), v.right());
            }
        }
        handle.set_offset(next);
        if (handle.offset() != before) {
            refresh();
            break;
        }
    }
}

void Window::on_file_drop(const FileDropEvent& e) {
    mouse_ = e.position;
    propagation_stopped_ = false;
    for (const Hitbox* h : hits(e.position)) {
        if (!h->interactivity) continue;
        for (const auto& fn : h->interactivity->drop_paths)
            if (!propagation_stopped_) fn(e.paths, *this, *app_);
        if (propagation_stopped_) break;
    }
    propagation_stopped_ = false;
}

void Window::on_resize(const WindowResized& e) {
    if (e.size == surface_.logical_size() && e.scale_factor == surface_.scale_factor()) return;
    if (surface_.resize(e.size, e.scale_factor)) refresh();
}

// ---- pointer state

namespace window_detail {

// Whether the tree has an element that takes input under `key`.
bool holds_interactive(const ElementNode& n, const std::string& key) {
    if (n.interactivity && n.interactivity->key == key) return true;
    for (const auto& child : n.children)
        if (holds_interactive(*child, key)) return true;
    return false;
}

}  // namespace window_detail

void Window::update_hover() {
    std::unordered_set<std::string> now;
    if (mouse_inside_)
        for (const Hitbox* h : hits(mouse_))
            if (h->interactivity) now.insert(h->interactivity->key);
    for (const auto& k : now)
        if (const Hitbox* h = find_hitbox(k)) hover_owners_[k] = h->node->interactivity;
    if (now == hovered_) return;
    std::vector<std::string> left, entered;
    for (const auto& k : hovered_)
        if (!now.contains(k)) left.push_back(k);
    for (const auto& k : now)
        if (!hovered_.contains(k)) entered.push_back(k);
    hovered_ = std::move(now);
    bool restyle = false;
    auto styled = [&](const Interactivity& in) {
        return in.hover_style || (dragging() && !in.drag_over_styles.empty());
    };
    for (const auto& k : left) {
        const auto held = hover_owners_.find(k);
        const std::shared_ptr<Interactivity> owner = held == hover_owners_.end() ? nullptr : held->second;
        if (held != hover_owners_.end()) hover_owners_.erase(held);
        if (const Hitbox* h = find_hitbox(k)) {
            restyle |= styled(*h->interactivity);
            for (const auto& fn : h->interactivity->hover) fn(false, *this, *app_);
        } else {
            // Without a hitbox it may still be drawn (past its reach, say) in its hover style; a frame
            // that no longer holds it at all (a page that took the place of its own) shows none.
            restyle |= !frame_ || window_detail::holds_interactive(frame_->root(), k);
            // Its listeners as its last frame had them: a card its hover opened closes with it.
            if (owner) {
                const std::vector<Interactivity::HoverFn> listeners = owner->hover;
                for (const auto& fn : listeners) fn(false, *this, *app_);
            }
        }
    }
    for (const auto& k : entered)
        if (const Hitbox* h = find_hitbox(k)) {
            restyle |= styled(*h->interactivity);
            for (const auto& fn : h->interactivity->hover) fn(true, *this, *app_);
        }
    if (restyle) refresh();
}

void Window::update_cursor() {
    Cursor c = Cursor::Arrow;
    if (mouse_inside_)
        for (const Hitbox* h : hits(mouse_))
            if (h->node->style.cursor) {
                c = *h->node->style.cursor;
                break;
            }
    if (c == cursor_) return;
    cursor_ = c;
    platform_->set_cursor(c);
}

void Window::update_tooltip() {
    if (!mouse_inside_ || press_ || dragging()) {
        close_tooltip();
        return;
    }
    const Hitbox* target = nullptr;
    for (const Hitbox* h : hits(mouse_))
        if (h->interactivity && h->interactivity->tooltip) {
            target = h;
            break;
        }
    if (!target) {
        close_tooltip();
        return;
    }
    if (tooltip_ && tooltip_->key == target->interactivity->key && tooltip_->view) return;  // showing: stays
    close_tooltip();
    // The pointer must rest: every move starts the wait again.
    tooltip_ = Tooltip{target->interactivity->key, 0, {}, {}};
    auto& fg = *app_->foreground().state();
    tooltip_->timer = fg.add_timer(app_->now() + tooltip_delay, [this] {
        if (!tooltip_) return;
        tooltip_->timer = 0;
        const Hitbox* h = find_hitbox(tooltip_->key);
        if (!h || !h->interactivity->tooltip || !h->bounds.contains(mouse_)) {
            tooltip_.reset();
            return;
        }
        tooltip_->position = {mouse_.x, mouse_.y + tooltip_offset_y};
        AnyView v = h->interactivity->tooltip(*this, *app_);
        if (!tooltip_) return;  // the builder moved the pointer on
        tooltip_->view = std::move(v);
        refresh();
    });
}

void Window::close_tooltip() {
    if (!tooltip_) return;
    if (tooltip_->timer) app_->foreground().state()->cancel_timer(tooltip_->timer);
    const bool shown = static_cast<bool>(tooltip_->view);
    tooltip_.reset();  // drops the tooltip's view
    if (shown) refresh();
}

}  // namespace gui
