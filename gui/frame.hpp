#pragma once
// One frame of a window: the element tree after layout, its prepaint step and its paint step.
// Every prepaint of the frame runs before anything of the frame is painted.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element.hpp"
#include "gui/layout.hpp"
#include "gui/paint.hpp"

namespace gui {

// Device pixels as the union of two boxes: a box with round corners holds the cross of its box
// inset top and bottom by the radius (`wide`) and its box inset left and right (`tall`), which
// leaves out only the corners. A plain box is both.
struct PixelCross {
    PixelBox wide;
    PixelBox tall;
    static PixelCross of(const PixelBox& b) { return {b, b}; }
    PixelBox inner() const { return wide.intersect(tall); }
    // A cross inside both (of the intersection's pieces, the two that cross).
    PixelCross intersect(const PixelCross& o) const { return {wide.intersect(o.wide), tall.intersect(o.tall)}; }
    int64_t area() const { return wide.area() + tall.area() - inner().area(); }
    // Whether the box lies inside: a box in the union lies in one of the two.
    bool holds(const PixelBox& b) const { return !b.empty() && (wide.intersect(b) == b || tall.intersect(b) == b); }
    friend bool operator==(const PixelCross&, const PixelCross&) = default;
};

// What one element painted in a frame: where it sits in the tree and in painting order (`key`),
// a hash of everything that decides its pixels (`look`: its kind, bounds, style, text, picture,
// and the clips and opacity groups around it) and the device pixels it can reach (`area`).
struct PaintedPart {
    uint64_t key = 0;
    uint64_t look = 0;
    PixelBox area;
    bool every_frame = false;  // a canvas that cannot say what it paints
    // Painted whole or not at all: a resampled picture takes other code paths in pixman when only
    // part of it is drawn, and they round differently.
    bool whole_only = false;
    uint32_t order = 0;  // painting order within the frame
    // Inside a box whose content moves as one (`MovedContent`), that box's key, and `look` holds the
    // part's place relative to the content; `area` stays in window pixels.
    uint64_t moving = 0;
    PixelBox flat;  // the device pixels it paints in one colour throughout (empty: none)
    // The device pixels it paints opaquely whatever lies under them (empty: none): what is painted
    // before it there is hidden.
    PixelCross cover;
};

// A box whose children move as one, as it stood in a frame.
struct MovingBox {
    uint64_t key = 0;
    uint64_t look = 0;      // its own place, clip and the clips and groups around it
    PixelBox clip;          // the device pixels its children can reach
    double dx = 0, dy = 0;  // how far its content stands moved, device pixels
    uint32_t first = 0;     // painting order of its own part
};

// Everything a frame painted, to compare with the next one.
struct PaintRecord {
    uint64_t setup = 0;              // window size, scale, clear colour, text and icon engines
    std::vector<PaintedPart> parts;  // sorted by key
    std::vector<MovingBox> moving;   // sorted by key
};

// Pixels already painted that the next frame shows again elsewhere: inside `clip`, each pixel
// takes the one (dx, dy) device pixels away from it (from x - dx, y - dy).
struct PixelMove {
    PixelBox clip;
    int32_t dx = 0;
    int32_t dy = 0;
};

// Hung on a box that clips its children: everything inside it stands moved by `by` logical pixels
// as one (a strip its own code scrolls). When the move changes by whole device pixels between two
// frames, the pixels already painted are moved and only what came into view or changed is painted.
struct MovedContent : ElementExtension {
    Point by;
};
// Hung on a box: its children's damage keys count from `first`, so a list that leaves out the
// items before the visible ones keeps each item's key while it scrolls.
struct FirstChildKey : ElementExtension {
    size_t first = 0;
};
// Hung on an element that its window can build again alone (Window::redraw_part), while the rest
// of the frame stands: what a new stage picture or a moved playhead changes, without building,
// laying out and freeing the whole window. The element's box follows from what is around it, never
// from what it holds: the new build is laid out in the box the old one had.
struct RedrawnAlone : ElementExtension {
    std::string key;
};

// Builder steps for the three: div().with(gui::content_moved_by({-scroll, 0})).
inline auto content_moved_by(Point by) {
    return [by](auto& e) { e.node().template extension<MovedContent>().by = by; };
}
inline auto first_child_key(size_t first) {
    return [first](auto& e) { e.node().template extension<FirstChildKey>().first = first; };
}
inline auto redrawn_alone(std::string key) {
    return [key = std::move(key)](auto& e) { e.node().template extension<RedrawnAlone>().key = key; };
}

// The device pixels where the frame recorded in `now` can differ from the one in `before`: the old
// and new areas of every part that changed, appeared or vanished, merged into a few boxes inside
// `window`. Empty when nothing changed. With `moves`, a moving box whose content moved by whole device
// pixels adds a move there, to be made before the boxes are painted, and its unchanged content
// stays out of the boxes; without, such content is damaged where it was and where it is.
[[nodiscard]] std::vector<PixelBox> paint_damage(const PaintRecord& before, const PaintRecord& now, PixelBox window,
                                                 std::vector<PixelMove>* moves = nullptr);

// Where two records differ in what they paint, leaving out what paints anew in every frame: none
// when they paint the same.
[[nodiscard]] std::optional<PixelBox> first_paint_difference(const PaintRecord& a, const PaintRecord& b);

class Frame {
public:
    // Prepares `root` (views rendered, custom layout requests, text styles) and lays it out for a
    // window of `viewport` logical pixels.
    static Frame lay_out(AnyElement root, Size viewport, const LayoutOptions& options = {});

    Frame(Frame&&) noexcept = default;
    Frame& operator=(Frame&&) noexcept = default;

    const ElementNode& root() const { return *root_; }
    Size viewport() const { return viewport_; }
    // The first element in tree order whose id has this text form.
    const ElementNode* find(std::string_view id) const;
    // Its laid-out border box in window coordinates.
    std::optional<Bounds> bounds_of(std::string_view id) const;

    // Runs the prepaint step of every canvas and custom element, in tree order. Once per frame; after
    // replace_part, those of the parts replaced since.
    void prepaint();
    // Paints the whole tree (running prepaint() first if it has not run).
    void paint(Painter& painter);
    // Paints only the subtrees that reach the box `damage[box]`, into a painter that covers that box
    // alone. Painting every box of the damage in turn, then run_reports(), makes the partial frame;
    // the paint steps of the subtrees that reach no box (they may do more than paint) run once over
    // all the boxes. No damage: runs every paint step that does more than paint, drawing nothing.
    // With `from`, the nodes before that place in painting order are left unpainted where the box
    // lies (a node there hides them, see PaintedPart::cover); their paint steps that do more than
    // paint still run.
    void paint(Painter& painter, std::span<const PixelBox> damage, size_t box, uint32_t from = 0);
    // Runs the canvases that paint nothing (they report), in painting order, after the boxes.
    void run_reports(Painter& painter);
    // What each element paints at `scale_factor` (device pixels per logical pixel) in a surface of
    // `window` pixels; also sets every node's layout.painted. `setup` is kept in the record as it is.
    PaintRecord record(float scale_factor, PixelBox window, uint64_t setup);

    // Whether this frame holds the element marked redrawn_alone(key).
    bool has_part(std::string_view key) const;
    // Puts `replacement` (its views rendered, its keys given) where the part `key` stands, prepared
    // and laid out in the part's box; the next paint runs the prepaint steps of the new build. False,
    // and nothing changed, when the frame has no such part.
    bool replace_part(std::string_view key, std::unique_ptr<ElementNode> replacement);
    // Which tree this is: a frame laid out anew has a serial of its own, and each replace_part adds
    // one edit. With replaced_since, a walk of the tree kept from an earlier edit of the same frame
    // can walk only what changed.
    uint64_t serial() const { return serial_; }
    uint64_t edits() const { return edits_; }
    // The subtrees put in place by the edits after `since` that stand now (one inside another may
    // be given too); none when the frame cannot tell (a replacement that is no part itself).
    std::optional<std::vector<const ElementNode*>> replaced_since(uint64_t since) const;

private:
    Frame() = default;
    // Where a part stands: its parent (none: the root), its place among the parent's children, the
    // text style it inherits and its reach.
    struct PartPlace {
        std::string key;
        ElementNode* parent = nullptr;
        size_t index = 0;
        TextStyle inherited;
        Bounds reach;
        // Whether its prepaint steps run as shown (nothing above it hidden or see-through); none: not
        // reached, something above is not displayed.
        std::optional<bool> shown;
        uint64_t edit = 0;  // the edit that put it there; 0: the frame's own layout
    };
    void find_parts();
    std::vector<PartPlace> parts_;
    std::unique_ptr<ElementNode> root_;
    Size viewport_;
    LayoutOptions options_;
    bool prepainted_ = false;
    std::vector<std::string> to_prepaint_;  // parts replaced since the last prepaint
    uint64_t serial_ = 0;
    uint64_t edits_ = 0;
    uint64_t untracked_edit_ = 0;  // the last edit whose replacement left no part where it stands
};

}  // namespace gui
