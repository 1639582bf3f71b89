/*
 * Turns a tree of element nodes into boxes in two passes. The preparing pass walks down from the
 * root, replaces view nodes with what they render, takes the style and measure function of custom
 * nodes and settles the text style that children inherit. The layout pass then builds a
 * FlexEngine, which gives a node its box, sizes and places its children inside it, and goes on
 * into each of them, writing the results to the node's layout. Preparing has to come first: the
 * engine measures a view as nothing and reads the text style the first pass stored.
 */
#include "gui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

namespace gui {

namespace layout_detail {

// As a maximum in std::min it changes nothing, so an item without a maximum needs no case of its
// own.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();
// Counts the views rendered along one path down the tree, not in the whole tree. The test is
// depth++ > 64, so 65 views render and the next one becomes an empty box.
constexpr int kMaxViewDepth = 64;

// A node's style with lengths turned into pixels for one containing block.
struct Resolved {
    // Border-box sizes. A value is empty when the style leaves it automatic or when it is a
    // percentage and the containing size is not known.
    std::optional<float> w, h, min_w, min_h, max_w, max_h;
    Edges<float> pad, border, margin;
    float pb_x() const { return pad.left + pad.right + border.left + border.right; }
    float pb_y() const { return pad.top + pad.bottom + border.top + border.bottom; }
    float margin_x() const { return margin.left + margin.right; }
    float margin_y() const { return margin.top + margin.bottom; }
    // Min wins over max; a border box is never smaller than its padding and border.
    float clamp_w(float v) const {
        // The order gives the precedence. A width of 100 with a maximum of 80, a minimum of 90 and
        // 20 of padding and border goes to 80, then to 90, and stays 90 because 20 is less.
        if (max_w) v = std::min(v, *max_w);
        if (min_w) v = std::max(v, *min_w);
        return std::max(v, pb_x());
    }
    float clamp_h(float v) const {
        if (max_h) v = std::min(v, *max_h);
        if (min_h) v = std::max(v, *min_h);
        return std::max(v, pb_y());
    }
};

// What flex hands to arrange: the children with their boxes, still relative to the parent, so that
// arrange can add the content origin and the scroll shift in one step.
struct Placed {
    ElementNode* node;
    Bounds rect;  // border box relative to the parent's content box origin
};

// Made anew for each layout call. Its height cache is keyed by node address and takes no notice of
// style changes, so an engine must not outlive the pass or see the tree edited during it.
class FlexEngine {
public:
    explicit FlexEngine(const LayoutOptions& o) : rem_(o.rem_px), text_(o.text) {}

    // For a node whose box is already settled: nothing is measured for the node itself, and only
    // its content is laid out.
    void layout_in(ElementNode& n, Bounds bounds, std::optional<float> percent_base, Bounds content_mask) {
        arrange(n, bounds, percent_base, content_mask);
    }

    // An automatic width fills the viewport less the margins, while an automatic height follows
    // the content. With a viewport 800 wide and margins of 10, the root is 780 wide and starts at
    // x = 10.
    void layout_root(ElementNode& root, Size viewport) {
        const Resolved r = resolve(root, viewport.width, viewport.height);
        const float w = r.w ? r.clamp_w(*r.w) : r.clamp_w(viewport.width - r.margin_x());
        const float h = r.h ? r.clamp_h(*r.h) : height_for_width(root, w, viewport.width, viewport.height);
        arrange(root, {{r.margin.left, r.margin.top}, {w, h}}, viewport.width, {{0, 0}, viewport});
    }

private:
    struct ContentKey {
        const ElementNode* node;
        float width;
        bool operator==(const ContentKey&) const = default;
    };
    struct ContentKeyHash {
        size_t operator()(const ContentKey& k) const {
            uint32_t bits;
            // Copying the bytes is the defined way to read a float's bits; a pointer cast would
            // break the aliasing rules.
            std::memcpy(&bits, &k.width, sizeof bits);
            return std::hash<const void*>()(k.node) ^ (static_cast<size_t>(bits) * 0x9E3779B97F4A7C15ull);
        }
    };
    float rem_;
    // Borrowed, and may be null: text nodes then measure as 0 by 0.
    const TextEngine* text_;
    std::unordered_map<ContentKey, float, ContentKeyHash> content_heights_;  // for one layout pass

    Resolved resolve(const ElementNode& n, std::optional<float> pct_w, std::optional<float> pct_h) const {
        const Style& s = n.style;
        Resolved r;
        // Without a base for percentages these stay empty, which callers treat as automatic. The
        // edges below fall back to 0 instead, so sums over them need no check.
        r.w = s.width.resolve(rem_, pct_w);
        r.h = s.height.resolve(rem_, pct_h);
        r.min_w = s.min_width.resolve(rem_, pct_w);
        r.min_h = s.min_height.resolve(rem_, pct_h);
        r.max_w = s.max_width.resolve(rem_, pct_w);
        r.max_h = s.max_height.resolve(rem_, pct_h);
        // Padding and margins in percent follow the containing block's width on every side.
        auto edges = [&](const Edges<Length>& e) {
            return Edges<float>{e.top.resolve_or(rem_, pct_w, 0), e.right.resolve_or(rem_, pct_w, 0),
                                e.bottom.resolve_or(rem_, pct_w, 0), e.left.resolve_or(rem_, pct_w, 0)};
        };
        r.pad = edges(s.padding);
        r.margin = edges(s.margin);
        // Taken over unchanged, since border widths are pixels already.
        r.border = s.border_widths;
        return r;
    }

    // Children left out here add nothing to the parent's content size and get no place in a line.
    // Absolute ones are placed later by place_absolute; hidden ones get no box at all.
    static bool in_flow(const ElementNode& c) {
        return c.style.display != Display::None && c.style.position != Position::Absolute;
    }
    // False for a plain block too, so blocks run through the same code as columns, with stretching
    // forced on and growing, shrinking and justifying turned off.
    static bool is_row(const ElementNode& n) {
        return n.style.display == Display::Flex && n.style.direction == FlexDirection::Row;
    }

    // ---- intrinsic widths (percentages count as automatic here)

    float content_width(ElementNode& n, bool widest) {
        // A measure call without a width asks for the size on one unbroken run; a width of 0 asks
        // for the narrowest the content can get. The result leaves out the node's own padding and
        // border, which the callers add.
        switch (n.kind) {
        case NodeKind::Text:
            if (!text_) return 0;
            return text_->measure(n.text, n.layout.text, widest ? std::nullopt : std::optional<float>(0.f)).width;
        case NodeKind::Image: {
            if (!n.image || n.image->width() == 0 || n.image->height() == 0) return 0;
            const Resolved r = resolve(n, std::nullopt, std::nullopt);
            // The width follows the picture's proportions when the height is set. A 200 by 100
            // picture with a height of 60, of which 10 is padding and border, is 50 * 200 / 100 =
            // 100 wide.
            if (r.h) return std::max(0.f, *r.h - r.pb_y()) * n.image->width() / n.image->height();
            return static_cast<float>(n.image->width());
        }
        case NodeKind::Custom:
            return n.measure ? n.measure(widest ? std::nullopt : std::optional<float>(0.f)).width : 0;
        // These have no size of their own, so without a size in the style or stretching they take
        // up only their padding and border.
        case NodeKind::Canvas:
        case NodeKind::Svg:
        case NodeKind::View: return 0;
        case NodeKind::Box: break;
        }
        const bool row = is_row(n);
        // A wrapping row can be narrowed until each child has its own line, so its least width is
        // that of the widest child. Children of 50 and 80 with a gap of 10 give 140 at the widest
        // and 80 at the narrowest, or 140 for both when the row does not wrap.
        const bool sum = row && (widest || !n.style.wrap);
        const float gap = n.style.gap_x.resolve_or(rem_, std::nullopt, 0);
        float total = 0;
        int count = 0;
        for (auto& cp : n.children) {
            ElementNode& c = *cp;
            if (!in_flow(c)) continue;
            const Resolved cr = resolve(c, std::nullopt, std::nullopt);
            const float contribution = (widest ? max_content_width(c) : min_content_width(c)) + cr.margin_x();
            total = sum ? total + contribution : std::max(total, contribution);
            ++count;
        }
        // The gap counts only between children laid side by side; where the widest child decides,
        // there is none.
        if (sum && count > 1) total += gap * static_cast<float>(count - 1);
        return total;
    }

    float max_content_width(ElementNode& n) {
        // Kept on the node without a key: percentages count as automatic here, so the answer does
        // not depend on the containing block.
        if (n.layout.max_content_width) return *n.layout.max_content_width;
        const Resolved r = resolve(n, std::nullopt, std::nullopt);
        const float v = r.clamp_w(r.w ? *r.w : content_width(n, true) + r.pb_x());
        n.layout.max_content_width = v;
        return v;
    }

    float min_content_width(ElementNode& n) {
        if (n.layout.min_content_width) return *n.layout.min_content_width;
        const Resolved r = resolve(n, std::nullopt, std::nullopt);
        const float v = r.clamp_w(r.w ? *r.w : content_width(n, false) + r.pb_x());
        n.layout.min_content_width = v;
        return v;
    }

    // Shrink-to-fit: as wide as the content wants, no wider than `avail`, no narrower than the content allows.
    float fit_width(ElementNode& n, float avail, std::optional<float> pct_w) {
        // Percentages of the width have a base here, unlike in the two measurements used below, so
        // a width in percent is taken as set.
        const Resolved r = resolve(n, pct_w, std::nullopt);
        if (r.w) return r.clamp_w(*r.w);
        // With a content range of 80 to 300, an available 200 gives 200, an available 50 gives 80
        // and an available 400 gives 300.
        return r.clamp_w(std::min(max_content_width(n), std::max(min_content_width(n), avail)));
    }

    // ---- heights

    // Content height (without padding) for a content box `inner_w` wide.
    float content_height(ElementNode& n, float inner_w, std::optional<float> inner_h) {
        // Without a known height the answer depends on the node and the width alone, and a column asks
        // it twice for each item (its basis and its automatic minimum), at every level of nesting.
        if (!inner_h && n.kind == NodeKind::Box) {
            // The widths are compared exactly, so a width off by a rounding error is measured
            // again rather than answered wrongly.
            const ContentKey key{&n, inner_w};
            if (auto it = content_heights_.find(key); it != content_heights_.end()) return it->second;
            // Without an output list flex only measures. Nested boxes add their own entries to the
            // map during this call, so no iterator or reference into the map may be held across
            // it.
            const float h = flex(n, inner_w, std::nullopt, nullptr).height;
            content_heights_.emplace(key, h);
            return h;
        }
        switch (n.kind) {
        case NodeKind::Text:
            if (!text_) return 0;
            return text_->measure(n.text, n.layout.text, inner_w).height;
        case NodeKind::Image:
            if (!n.image || n.image->width() == 0) return 0;
            // Keeps the picture's proportions: 100 wide for a 200 by 50 picture gives 25.
            return inner_w * n.image->height() / n.image->width();
        case NodeKind::Custom: return n.measure ? n.measure(inner_w).height : 0;
        case NodeKind::Canvas:
        case NodeKind::Svg:
        case NodeKind::View: return 0;
        case NodeKind::Box: break;
        }
        return flex(n, inner_w, inner_h, nullptr).height;
    }

    // Border-box height of `n` when its border box is `border_w` wide.
    float height_for_width(ElementNode& n, float border_w, std::optional<float> pct_w, std::optional<float> pct_h) {
        // The percentage bases belong to the key because padding and the height limits may depend
        // on them, so equal widths in different containers can give different heights.
        for (const auto& e : n.layout.heights)
            if (e.width == border_w && e.percent_width == pct_w && e.percent_height == pct_h) return e.height;
        const Resolved r = resolve(n, pct_w, pct_h);
        // A set height skips measuring the content. Otherwise the content is measured with its
        // height unknown, so that children with a height in percent count as automatic: they
        // cannot depend on the height they help to decide.
        const float h = r.h ? r.clamp_h(*r.h)
                            : r.clamp_h(content_height(n, std::max(0.f, border_w - r.pb_x()), std::nullopt) + r.pb_y());
        n.layout.heights.push_back({border_w, pct_w, pct_h, h});
        return h;
    }

    // ---- the flex algorithm

    struct Item {
        // One child during a single run of flex. Sizes are border boxes; the margins are kept
        // apart and added where room is counted.
        ElementNode* node = nullptr;
        Resolved r;
        Align align = Align::Stretch;
        // The basis is the size before flexing, and hyp is the basis held within the minimum and
        // maximum. Lines are broken by hyp, while free space is shared out starting from the
        // basis.
        float basis = 0, hyp = 0, min_main = 0, max_main = kNoLimit;
        float main = 0, cross = 0;
        float ms = 0, me = 0, cs = 0, ce = 0;  // margins: main start/end, cross start/end
        float grow = 0, shrink = 0;
        // True when the style sets no size across the line; only such an item may be stretched.
        bool cross_auto = true;
        bool frozen = false;
        // How far the limits moved the item from its share in the current round: above 0 when the
        // minimum raised it, below 0 when the maximum cut it.
        float violation = 0;
        // The border box's start, with the margin already added, measured from the container's
        // content box.
        float pos_main = 0, pos_cross = 0;
        float outer_main() const { return main + ms + me; }
    };
    struct Line {
        size_t begin = 0, end = 0;
        float cross = 0;
        float pos = 0;
    };

    // Shares the line's free space in rounds. Each round gives the open items their share, holds
    // it within their limits and freezes those whose limits were hit in the prevailing direction;
    // the rest share what is left. A round freezes at least one item, so n + 1 rounds are enough.
    void resolve_flexible(std::vector<Item>& items, const Line& line, float avail, float gap) {
        const size_t n = line.end - line.begin;
        float margins = 0, hyp_sum = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            margins += items[i].ms + items[i].me;
            hyp_sum += items[i].hyp;
        }
        const float gaps = n > 1 ? gap * static_cast<float>(n - 1) : 0;
        // Decided once, from the sizes within their limits, and kept for all rounds: a line either
        // grows or shrinks, never both.
        const bool growing = hyp_sum + margins + gaps < avail;
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            it.main = it.hyp;
            // Items that cannot move in this direction stay at hyp from the start: those with a
            // factor of 0, those already cut by their maximum when growing, and those already
            // raised by their minimum when shrinking.
            it.frozen = (growing ? it.grow == 0 : it.shrink == 0) || (growing && it.basis > it.hyp) ||
                        (!growing && it.basis < it.hyp);
        }
        auto free_space = [&] {
            float used = margins + gaps;
            // Open items count with their basis, not with the size of the last round, so each
            // round shares out afresh.
            for (size_t i = line.begin; i < line.end; ++i) used += items[i].frozen ? items[i].main : items[i].basis;
            return avail - used;
        };
        const float initial_free = free_space();
        for (size_t round = 0; round <= n; ++round) {
            float factors = 0, scaled_shrink = 0;
            bool any = false;
            for (size_t i = line.begin; i < line.end; ++i) {
                const Item& it = items[i];
                if (it.frozen) continue;
                any = true;
                factors += growing ? it.grow : it.shrink;
                scaled_shrink += it.shrink * it.basis;
            }
            if (!any) break;
            float free = free_space();
            // Factors adding up to less than 1 take only that part of the space. A single item
            // with a grow of 0.5 and 100 free gets 50. The limit is worked out from the free space
            // at the start, so that freezing items does not change it.
            if (factors < 1) {
                const float limited = initial_free * factors;
                if (std::abs(limited) < std::abs(free)) free = limited;
            }
            float total_violation = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                if (it.frozen) continue;
                float target = it.basis;
                // With 90 free, grow factors of 1 and 2 receive 30 and 60.
                if (growing && factors > 0) target += free * it.grow / factors;
                // Shrinking is weighted by the basis, so that small items do not vanish first.
                // Bases of 300 and 100 with equal factors in a room of 300 lose 75 and 25 and end
                // at 225 and 75. The free space is negative here, so adding it shrinks.
                if (!growing && scaled_shrink > 0) target += free * it.shrink * it.basis / scaled_shrink;
                const float clamped = std::max(it.min_main, std::min(target, it.max_main));
                it.violation = clamped - target;
                total_violation += it.violation;
                it.main = clamped;
            }
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                if (it.frozen) continue;
                // Only one direction freezes per round, since space given back or taken changes
                // the others' shares. In a room of 300, two items with basis 0 and grow 1 get 150
                // each; a maximum of 100 on one makes the sum -50, that one freezes at 100, and
                // the next round gives the other 200.
                if (total_violation == 0 || (total_violation > 0 && it.violation > 0) ||
                    (total_violation < 0 && it.violation < 0))
                    it.frozen = true;
            }
        }
    }

    // The container's settings every step of flex reads: its style and kind, its main axis, the gaps
    // and the room along each axis (none when not known).
    struct FlexAxes {
        // A reference to the container's style, so this may not outlive the node being laid out.
        const Style& st;
        bool is_flex = false, row = false, wrap = false;
        float gap_main = 0, gap_cross = 0;
        // No main room is usual for a column being measured: its items then keep their hyp sizes,
        // and nothing wraps.
        std::optional<float> main_avail, cross_avail;
    };

    // An in-flow child as a flex item: its margins along each axis, its basis and the limits of its
    // main size, and its grow and shrink.
    Item flex_item(ElementNode& c, const FlexAxes& ax, float W, std::optional<float> H) {
        const Style& st = ax.st;
        const bool is_flex = ax.is_flex;
        const bool row = ax.row;
        const bool wrap = ax.wrap;
        const std::optional<float> main_avail = ax.main_avail;
        Item it;
        it.node = &c;
        it.r = resolve(c, W, H);
        const Edges<float>& m = it.r.margin;
        it.ms = row ? m.left : m.top;
        it.me = row ? m.right : m.bottom;
        it.cs = row ? m.top : m.left;
        it.ce = row ? m.bottom : m.right;
        // In a plain block the child's own alignment is ignored: children fill the width unless
        // they set one.
        it.align = is_flex ? c.style.align_self.value_or(st.align_items) : Align::Stretch;
        if (!row) {  // a column item's width comes first: it decides the item's height
            it.cross_auto = !it.r.w;
            // A wrapping column cannot stretch its items yet, because the width of a line is known
            // only once the lines are made. Its items are fitted to their content here and
            // stretched in place_flex_items.
            if (it.r.w) it.cross = it.r.clamp_w(*it.r.w);
            else if (it.align == Align::Stretch && !wrap) it.cross = it.r.clamp_w(W - it.cs - it.ce);
            else it.cross = fit_width(c, W - it.cs - it.ce, W);
        }
        const std::optional<float> main_prop = row ? it.r.w : it.r.h;
        const float pb_main = row ? it.r.pb_x() : it.r.pb_y();
        // The basis comes from the first that gives a value: the style's basis, the size set along
        // the main axis, the content. A basis in percent of an unknown room gives none and falls
        // through to the next.
        std::optional<float> basis = c.style.basis.resolve(rem_, main_avail);
        if (!basis) basis = main_prop;
        // For a column this needs the item's width, which is why it was settled above.
        if (!basis) basis = row ? max_content_width(c) : height_for_width(c, it.cross, W, H);
        it.basis = std::max(*basis, pb_main);

        const Length& min_len = row ? c.style.min_width : c.style.min_height;
        const std::optional<float> max_prop = row ? it.r.max_w : it.r.max_h;
        // A minimum that was asked for replaces the automatic one, even when it is smaller than
        // the content. One in percent without a known base counts as 0.
        if (!min_len.is_auto()) {
            it.min_main = (row ? it.r.min_w : it.r.min_h).value_or(0);
        } else if (!is_flex || c.style.clips()) {
            it.min_main = 0;  // blocks do not shrink; clipping boxes may shrink to nothing
        } else {
            // The automatic minimum: no smaller than the content can be, unless a smaller size was asked for.
            float content_min =
                row ? content_width(c, false) + it.r.pb_x()
                    : content_height(c, std::max(0.f, it.cross - it.r.pb_x()), std::nullopt) + it.r.pb_y();
            // Content that cannot get narrower than 150 in an item with a width of 100 gives a
            // minimum of 100, and a maximum of 80 lowers it further to 80.
            if (main_prop) content_min = std::min(content_min, *main_prop);
            if (max_prop) content_min = std::min(content_min, *max_prop);
            it.min_main = content_min;
        }
        it.max_main = max_prop.value_or(kNoLimit);
        it.min_main = std::max(it.min_main, pb_main);
        // The minimum is applied last and so wins over a smaller maximum, as in clamp_w and
        // clamp_h.
        it.hyp = std::max(it.min_main, std::min(it.basis, it.max_main));
        it.grow = is_flex ? c.style.grow : 0;
        it.shrink = is_flex ? c.style.shrink : 0;
        return it;
    }

    // The items in lines: one line unless the container wraps and its main size is known.
    std::vector<Line> flex_lines(const std::vector<Item>& items, const FlexAxes& ax) {
        const bool wrap = ax.wrap;
        const float gap_main = ax.gap_main;
        const std::optional<float> main_avail = ax.main_avail;
        std::vector<Line> lines;
        if (wrap && main_avail) {
            Line line;
            float used = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                // Lines are broken before any growing or shrinking, so the size within the limits
                // counts here, margins included.
                const float outer = items[i].hyp + items[i].ms + items[i].me;
                // The first item of a line is taken whatever its size, so an item wider than the
                // container gets a line to itself and no line is left empty. In a room of 100 with
                // gaps of 10, items of 40, 40 and 40 reach 40, then 90; the third would reach 140
                // and starts a new line.
                if (i > line.begin && used + gap_main + outer > *main_avail) {
                    line.end = i;
                    lines.push_back(line);
                    line = Line{i, i};
                    used = outer;
                } else {
                    used += (i > line.begin ? gap_main : 0) + outer;
                }
            }
            // Closes the last line, also when there are no items. Both branches return at least
            // one line, which flex_sizes needs when it writes to the first.
            line.end = items.size();
            lines.push_back(line);
        } else {
            lines.push_back({0, items.size()});
        }
        return lines;
    }

    // Main sizes, then each item's cross size and each line's; the lines' natural cross size.
    float flex_sizes(std::vector<Item>& items, std::vector<Line>& lines, const FlexAxes& ax, float W,
                     std::optional<float> H) {
        const bool row = ax.row;
        const bool wrap = ax.wrap;
        const float gap_main = ax.gap_main;
        const float gap_cross = ax.gap_cross;
        const std::optional<float> main_avail = ax.main_avail;
        const std::optional<float> cross_avail = ax.cross_avail;
        // Main sizes.
        for (const Line& line : lines) {
            // Main sizes must be final before the cross sizes below: a row item's height depends
            // on the width it ends up with.
            if (main_avail) resolve_flexible(items, line, *main_avail, gap_main);
            else
                for (size_t i = line.begin; i < line.end; ++i) items[i].main = items[i].hyp;
        }
        // Cross sizes and line heights.
        for (Line& line : lines) {
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                if (row) {
                    // Column items had their cross size settled in flex_item; only row items are
                    // measured here.
                    it.cross_auto = !it.r.h;
                    it.cross = it.r.h ? it.r.clamp_h(*it.r.h) : height_for_width(*it.node, it.main, W, H);
                }
                line.cross = std::max(line.cross, it.cross + it.cs + it.ce);
            }
        }
        float natural_cross = 0;
        for (const Line& line : lines) natural_cross += line.cross;
        if (lines.size() > 1) natural_cross += gap_cross * static_cast<float>(lines.size() - 1);
        // A single unwrapped line takes the container's whole cross size, so that alignment and
        // stretching work against the container and not the tallest item. It is set after the sum,
        // so the returned size is still that of the content.
        if (!wrap && cross_avail) lines[0].cross = *cross_avail;
        return natural_cross;
    }

    // Where each line starts across the container, as its align-content asks.
    void place_flex_lines(std::vector<Line>& lines, const FlexAxes& ax, float natural_cross) {
        const Style& st = ax.st;
        const bool wrap = ax.wrap;
        const float gap_cross = ax.gap_cross;
        const std::optional<float> cross_avail = ax.cross_avail;
        float line_lead = 0, line_between = 0;
        // Without wrapping or without a known cross size the line starts at 0 and keeps its size.
        if (wrap && cross_avail) {
            // Below 0 when the lines overflow. Centre and end then start them before the
            // container's edge, while the other cases share out nothing.
            const float free = *cross_avail - natural_cross;
            const float count = static_cast<float>(lines.size());
            switch (st.align_content) {
            case AlignContent::Stretch:
                if (free > 0)
                    for (Line& line : lines) line.cross += free / count;
                break;
            case AlignContent::Start: break;
            case AlignContent::Center: line_lead = free / 2; break;
            case AlignContent::End: line_lead = free; break;
            case AlignContent::SpaceBetween:
                // A free space of 60 among three lines puts 30 between neighbours and none at the
                // ends.
                if (free > 0 && lines.size() > 1) line_between = free / (count - 1);
                break;
            case AlignContent::SpaceAround:
                // The same 60 puts 20 between the lines and 10 at each end.
                if (free > 0) line_between = free / count, line_lead = line_between / 2;
                else line_lead = free / 2;
                break;
            }
        }
        {
            float pos = line_lead;
            for (Line& line : lines) {
                line.pos = pos;
                pos += line.cross + gap_cross + line_between;
            }
        }
    }

    // Each item's place along both axes (a stretched item's cross size too); the longest line's main size.
    float place_flex_items(std::vector<Item>& items, const std::vector<Line>& lines, const FlexAxes& ax) {
        const Style& st = ax.st;
        const bool is_flex = ax.is_flex;
        const bool row = ax.row;
        const float gap_main = ax.gap_main;
        const std::optional<float> main_avail = ax.main_avail;
        float main_used = 0;
        for (const Line& line : lines) {
            const size_t count = line.end - line.begin;
            float used = count > 1 ? gap_main * static_cast<float>(count - 1) : 0;
            for (size_t i = line.begin; i < line.end; ++i) used += items[i].outer_main();
            // Counted before justifying, so the returned size holds gaps and margins but not the
            // free space spread between items.
            main_used = std::max(main_used, used);
            // With an unknown room nothing is free and the items are packed at the start.
            const float free = main_avail ? *main_avail - used : 0;
            float lead = 0, between = 0;
            const float k = static_cast<float>(count);
            switch (st.justify) {
            case Justify::Start: break;
            case Justify::End: lead = free; break;
            case Justify::Center: lead = free / 2; break;
            case Justify::SpaceBetween:
                if (free > 0 && count > 1) between = free / (k - 1);
                break;
            case Justify::SpaceAround:
                if (free > 0 && count > 0) between = free / k, lead = between / 2;
                else lead = free / 2;
                break;
            case Justify::SpaceEvenly:
                // Equal space between items and at both ends: 60 free with two items gives 20
                // before, between and after them.
                if (free > 0) between = free / (k + 1), lead = between;
                else lead = free / 2;
                break;
            }
            // Justifying applies to flex containers only; a block's children stack from the top.
            if (!is_flex) lead = between = 0;
            float pos = lead;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                // Needs the final line sizes, so place_flex_lines has to run first. The limits
                // still hold: an item with a maximum of 40 in a line of 100 stays at 40.
                if (it.align == Align::Stretch && it.cross_auto) {
                    const float stretched = line.cross - it.cs - it.ce;
                    it.cross = row ? it.r.clamp_h(stretched) : it.r.clamp_w(stretched);
                }
                it.pos_main = pos + it.ms;
                pos += it.outer_main() + gap_main + between;
                switch (it.align) {
                case Align::Stretch:
                case Align::Start: it.pos_cross = line.pos + it.cs; break;
                case Align::End: it.pos_cross = line.pos + line.cross - it.ce - it.cross; break;
                case Align::Center:
                    // Centres the margin box, so unequal margins move the item off the line's
                    // middle.
                    it.pos_cross = line.pos + it.cs + (line.cross - it.cs - it.ce - it.cross) / 2;
                    break;
                }
            }
        }
        return main_used;
    }

    // Lays out the in-flow children of box `n` whose content box is W wide (and H tall when known).
    // Returns the size of the content; with `out`, also places every child (absolute ones too).
    Size flex(ElementNode& n, float W, std::optional<float> H, std::vector<Placed>* out,
              const Edges<float>& padding = {}) {
        const Style& st = n.style;
        const bool is_flex = st.display == Display::Flex;
        const bool row = is_row(n);
        const bool wrap = is_flex && st.wrap;
        // A vertical gap in percent of an unknown height counts as 0, so it may be 0 while
        // measuring and more when placing.
        const float gap_main = row ? st.gap_x.resolve_or(rem_, W, 0) : st.gap_y.resolve_or(rem_, H, 0);
        const float gap_cross = row ? st.gap_y.resolve_or(rem_, H, 0) : st.gap_x.resolve_or(rem_, W, 0);
        const std::optional<float> main_avail = row ? std::optional<float>(W) : H;
        const std::optional<float> cross_avail = row ? H : std::optional<float>(W);

        const FlexAxes ax{.st = st,
                          .is_flex = is_flex,
                          .row = row,
                          .wrap = wrap,
                          .gap_main = gap_main,
                          .gap_cross = gap_cross,
                          .main_avail = main_avail,
                          .cross_avail = cross_avail};
        std::vector<Item> items;
        items.reserve(n.children.size());
        for (auto& cp : n.children)
            if (in_flow(*cp)) items.push_back(flex_item(*cp, ax, W, H));
        std::vector<Line> lines = flex_lines(items, ax);
        const float natural_cross = flex_sizes(items, lines, ax, W, H);
        place_flex_lines(lines, ax, natural_cross);
        const float main_used = place_flex_items(items, lines, ax);

        if (out) {
            for (const Item& it : items) {
                // Turns the main and cross axes back into x and y.
                const Bounds rect = row ? Bounds{{it.pos_main, it.pos_cross}, {it.main, it.cross}}
                                        : Bounds{{it.pos_cross, it.pos_main}, {it.cross, it.main}};
                out->push_back({it.node, rect});
            }
            // Runs after the children in flow were added, so absolute children come last in the
            // list and are arranged last.
            place_absolute(n, W, H.value_or(0), padding, out);
        }
        return row ? Size{main_used, natural_cross} : Size{natural_cross, main_used};
    }

    // Absolutely positioned children: placed by their insets inside the padding box; without insets
    // where they would sit as the container's only item.
    void place_absolute(ElementNode& n, float W, float H, const Edges<float>& pad, std::vector<Placed>* out) {
        // The containing block is the padding box, while the results are in content box
        // coordinates like those of the other children; hence the padding added here and taken off
        // again below.
        const float cb_w = W + pad.left + pad.right;
        const float cb_h = H + pad.top + pad.bottom;
        const bool row = is_row(n);
        for (auto& cp : n.children) {
            ElementNode& c = *cp;
            if (c.style.display == Display::None || c.style.position != Position::Absolute) continue;
            const Resolved r = resolve(c, cb_w, cb_h);
            const auto l = c.style.inset.left.resolve(rem_, cb_w);
            const auto rt = c.style.inset.right.resolve(rem_, cb_w);
            const auto t = c.style.inset.top.resolve(rem_, cb_h);
            const auto b = c.style.inset.bottom.resolve(rem_, cb_h);
            float w;
            // A set width wins over the insets. With neither a width nor both insets, the child is
            // fitted to its content in the room left over. Insets of 10 and 20 in a block 200 wide
            // give 170 without margins.
            if (r.w) w = r.clamp_w(*r.w);
            else if (l && rt) w = r.clamp_w(cb_w - *l - *rt - r.margin_x());
            else w = fit_width(c, cb_w - l.value_or(0) - rt.value_or(0) - r.margin_x(), cb_w);
            float h;
            // The height comes after the width, as measured content needs the width it is laid out
            // in.
            if (r.h) h = r.clamp_h(*r.h);
            else if (t && b) h = r.clamp_h(cb_h - *t - *b - r.margin_y());
            else h = height_for_width(c, w, cb_w, cb_h);

            // Where the child would sit as the only item (content box coordinates).
            const float outer_w = w + r.margin_x(), outer_h = h + r.margin_y();
            // A lone item has no neighbour to be spaced from, so the two cases with space at the
            // ends centre it, and space-between leaves it at the start.
            auto justified = [&](float avail, float outer) {
                switch (n.style.justify) {
                case Justify::End: return avail - outer;
                case Justify::Center:
                case Justify::SpaceAround:
                case Justify::SpaceEvenly: return (avail - outer) / 2;
                default: return 0.f;
                }
            };
            auto aligned = [&](float avail, float outer) {
                switch (c.style.align_self.value_or(n.style.align_items)) {
                case Align::End: return avail - outer;
                case Align::Center: return (avail - outer) / 2;
                default: return 0.f;
                }
            };
            const bool flexbox = n.style.display == Display::Flex;
            const float static_x = flexbox ? (row ? justified(W, outer_w) : aligned(W, outer_w)) : 0;
            const float static_y = flexbox ? (row ? aligned(H, outer_h) : justified(H, outer_h)) : 0;

            // The left inset wins when both are given. With an inset of 0 and a padding of 8, x is
            // -8: the padding box's edge seen from the content box. Without insets the child keeps
            // its place within the content box.
            const float x = l    ? *l + r.margin.left - pad.left
                            : rt ? cb_w - *rt - r.margin.right - w - pad.left
                                 : static_x + r.margin.left;
            const float y = t   ? *t + r.margin.top - pad.top
                            : b ? cb_h - *b - r.margin.bottom - h - pad.top
                                : static_y + r.margin.top;
            out->push_back({&c, {{x, y}, {w, h}}});
        }
    }

    // Stores the node's boxes in window coordinates, then places its children and goes into each.
    // Sizes are settled by the caller; here the box is taken as given.
    void arrange(ElementNode& n, Bounds box, std::optional<float> pct_w, Bounds clip) {
        // A kept tree (gui::kept) in the box it had: its layout holds, its content stays unmeasured.
        if (n.kept && n.layout.bounds == box && n.layout.content_mask == clip && n.layout.percent_base == pct_w) return;
        n.layout.percent_base = pct_w;
        // The height is left unknown because only padding and border are read from this, and
        // percentages in them follow the width.
        const Resolved r = resolve(n, pct_w, std::nullopt);
        const Bounds padding_box = box.inset(r.border);
        const Bounds content = padding_box.inset(r.pad);
        n.layout.bounds = box;
        n.layout.padding_box = padding_box;
        n.layout.content_box = content;
        n.layout.content_mask = clip;
        if (n.kind != NodeKind::Box || n.children.empty()) {
            // A leaf's content is counted as large as its viewport, so its greatest offset is 0
            // and an earlier offset is not kept.
            if (n.scroll) update_scroll(n, padding_box, padding_box.size);
            place_reports(n, padding_box, n.style.clips() ? clip.intersect(padding_box) : clip);
            return;
        }
        std::vector<Placed> placed;
        placed.reserve(n.children.size());
        // The height is known this time, so children with a height in percent, stretching and
        // justifying now take effect, which they could not while the height was being measured.
        flex(n, content.size.width, content.size.height, &placed, r.pad);

        Point shift;
        if (n.style.overflow_x == Overflow::Scroll || n.style.overflow_y == Overflow::Scroll) {
            // The scrollable extent: the in-flow children's far edges plus the padding at the end, and an
            // absolutely placed child's own far edge (it sits in the padding box: no padding after it, so
            // one laid over the whole box adds nothing to scroll).
            float right = 0, bottom = 0, placed_right = 0, placed_bottom = 0;
            for (const Placed& p : placed) {
                if (p.node->style.position == Position::Absolute) {
                    placed_right = std::max(placed_right, r.pad.left + p.rect.right());
                    placed_bottom = std::max(placed_bottom, r.pad.top + p.rect.bottom());
                    continue;
                }
                right = std::max(right, p.rect.right());
                bottom = std::max(bottom, p.rect.bottom());
            }
            // Children ending at 300 with a padding of 10 on both sides give an extent of 320; in
            // a padding box 200 tall that leaves 120 to scroll.
            const Size extent{std::max(r.pad.left + right + r.pad.right, placed_right),
                              std::max(r.pad.top + bottom + r.pad.bottom, placed_bottom)};
            // Gives no shift for a node without a scroll handle, even when its style asks for
            // scrolling.
            const Point offset = update_scroll(n, padding_box, extent);
            if (n.style.overflow_x == Overflow::Scroll) shift.x = offset.x;
            if (n.style.overflow_y == Overflow::Scroll) shift.y = offset.y;
        }
        // Narrowed to the padding box, so clipped content may run under the padding but not over
        // the border. The clip does not move with the scrolling.
        const Bounds child_clip = n.style.clips() ? clip.intersect(padding_box) : clip;
        place_reports(n, padding_box.translated(shift), child_clip);
        // Children take their percentages from the content box's width, and the scroll shift is
        // added to their position only, not to their size.
        for (const Placed& p : placed)
            arrange(*p.node, p.rect.translated(content.origin + shift), content.size.width, child_clip);
    }

    // A paint report stands for a child laid absolutely over the whole padding box: moved with the
    // content when the element scrolls, under the clips its children get.
    static void place_reports(ElementNode& n, const Bounds& bounds, const Bounds& child_clip) {
        if (n.extensions.empty()) return;
        if (auto* r = n.find_extension<PaintReports>())
            for (PaintReport& each : r->list) {
                each.bounds = bounds;
                each.content_mask = child_clip;
            }
    }

    // Clamps the handle's offset to what this layout allows and tells it the viewport and content size.
    static Point update_scroll(ElementNode& n, Bounds viewport, Size extent) {
        if (!n.scroll) return {};
        // This state belongs to the handle and outlasts the layout, so the offset carries over
        // from one frame to the next.
        ScrollHandle::State& s = n.scroll->state();
        s.viewport = viewport;
        s.content_size = extent;
        // Content smaller than the viewport would give a negative range; holding it at 0 keeps the
        // clamp below meaningful.
        s.max_offset = {std::max(0.f, extent.width - viewport.size.width),
                        std::max(0.f, extent.height - viewport.size.height)};
        if (n.style.overflow_x != Overflow::Scroll) s.max_offset.x = 0;
        if (n.style.overflow_y != Overflow::Scroll) s.max_offset.y = 0;
        // Must follow the new limits: when the content has become shorter, the old offset may lie
        // beyond them. The offset is read only afterwards, so that children are placed with the
        // corrected one.
        s.clamp();
        return s.offset;
    }
};

// Goes from parent to child, since the text style flows down. The depth is passed by value: views
// rendered here count for the nodes below but not for siblings.
void prepare_node(std::unique_ptr<ElementNode>& slot, const TextStyle& inherited, const LayoutOptions& o, int depth) {
    // An embedded view becomes what it renders.
    render_views_in_place(slot, depth);
    // Taken only after the views are rendered, because rendering replaces the node in the slot and
    // would leave an earlier reference dangling.
    ElementNode& n = *slot;
    if (n.kind == NodeKind::Custom && n.custom) {
        // Must come before the text style is worked out, since the style returned here replaces
        // the node's own and with it the text settings its children inherit.
        LayoutRequest req = n.custom->request_layout(LayoutScope{o.rem_px, inherited, o.text});
        n.style = std::move(req.style);
        n.measure = std::move(req.measure);
    }
    n.layout.text = inherited.refined(n.style.text, o.rem_px);
    for (auto& child : n.children) prepare_node(child, n.layout.text, o, depth);
}

}  // namespace layout_detail

// Loops because a view may render another view directly. The caller's depth is counted up, so
// nesting through ordinary elements in between is limited as well.
void render_views_in_place(std::unique_ptr<ElementNode>& slot, int& depth) {
    while (slot && slot->kind == NodeKind::View) {
        if (depth++ > layout_detail::kMaxViewDepth || !slot->view) {
            slot->kind = NodeKind::Box;  // a broken view renders nothing rather than recursing forever
            slot->view.reset();
            break;
        }
        // The result is held apart until the view is done: assigning to the slot destroys the node
        // that holds the view.
        std::unique_ptr<ElementNode> rendered = slot->view->render().release();
        // A view that renders nothing leaves an empty node, so the slot is not null when the
        // caller uses it.
        if (!rendered) rendered = std::make_unique<ElementNode>();
        slot = std::move(rendered);
    }
}

void prepare_tree(std::unique_ptr<ElementNode>& root, const LayoutOptions& options) {
    // An empty root gets a plain node, so that the layout pass has something to work on.
    if (!root) root = std::make_unique<ElementNode>();
    layout_detail::prepare_node(root, options.base_text, options, 0);
}

// Expects a tree that went through prepare_tree. The fresh engine starts with an empty height
// cache, while sizes kept on the nodes themselves are reused.
void compute_layout(ElementNode& root, Size viewport, const LayoutOptions& options) {
    layout_detail::FlexEngine(options).layout_root(root, viewport);
}

// For a part of the tree prepared on its own: the caller supplies the text style that the parent
// would have passed down, and the count of nested views starts again at 0.
void prepare_subtree(std::unique_ptr<ElementNode>& slot, const TextStyle& inherited, const LayoutOptions& options) {
    if (!slot) slot = std::make_unique<ElementNode>();
    layout_detail::prepare_node(slot, inherited, options, 0);
}

// The counterpart of prepare_subtree. A node marked as kept returns at once when its bounds,
// percentage base and content mask are the same as the last time.
void lay_out_in(ElementNode& node, Bounds bounds, std::optional<float> percent_base, Bounds content_mask,
                const LayoutOptions& options) {
    layout_detail::FlexEngine(options).layout_in(node, bounds, percent_base, content_mask);
}

}  // namespace gui
