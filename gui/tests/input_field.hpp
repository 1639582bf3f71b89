/*
 * Keeps its offsets as UTF-8 bytes and converts to and from UTF-16 units at the protocol's edge.
 * Both replacing methods log the call, let bytes() pick the target, splice the text there and then
 * reset the selection and the mark, so a later call without a range continues from that state.
 */
#pragma once
// A small text field behind the platform text-input protocol, for tests: UTF-8 text, a selection
// and a composition, kept the way the editor's own field keeps them.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/input.hpp"

namespace guitest {

using gui::Bounds;
using gui::InputHandler;
using gui::Point;
using gui::TextForRange;
using gui::utf16_to_utf8_offset;
using gui::Utf16Range;
using gui::Utf16Selection;
using gui::utf8_to_utf16_offset;

class TestField final : public InputHandler {
public:
    std::string text;
    size_t sel_start = 0, sel_end = 0;
    // Byte offsets, start then end; empty while nothing is being composed.
    std::optional<std::pair<size_t, size_t>> marked;
    std::vector<std::string> calls;

    // An explicit range wins, then the composition, then the selection. Ordering the ends keeps b
    // - a in the callers from wrapping when a range comes reversed.
    std::pair<size_t, size_t> bytes(std::optional<Utf16Range> r) const {
        if (r) {
            size_t a = utf16_to_utf8_offset(text, r->start), b = utf16_to_utf8_offset(text, r->end);
            return {std::min(a, b), std::max(a, b)};
        }
        if (marked) return *marked;
        return {sel_start, sel_end};
    }
    std::optional<Utf16Selection> selected_text_range() override {
        return Utf16Selection{{utf8_to_utf16_offset(text, sel_start), utf8_to_utf16_offset(text, sel_end)}, false};
    }
    std::optional<Utf16Range> marked_text_range() override {
        if (!marked) return std::nullopt;
        return Utf16Range{utf8_to_utf16_offset(text, marked->first), utf8_to_utf16_offset(text, marked->second)};
    }
    // The range handed back is the one really read: for 😀x, asking for {1, 5} gives "x" and {2,
    // 3}.
    std::optional<TextForRange> text_for_range(Utf16Range r) override {
        auto [a, b] = bytes(r);
        return TextForRange{text.substr(a, b - a), {utf8_to_utf16_offset(text, a), utf8_to_utf16_offset(text, b)}};
    }
    void replace_text_in_range(std::optional<Utf16Range> r, std::string_view t) override {
        calls.push_back("replace:" + std::string(t));
        auto [a, b] = bytes(r);
        text = text.substr(0, a) + std::string(t) + text.substr(b);
        sel_start = sel_end = a + t.size();
        marked.reset();
    }
    void replace_and_mark_text_in_range(std::optional<Utf16Range> r, std::string_view t,
                                        std::optional<Utf16Range> sel) override {
        calls.push_back("mark:" + std::string(t));
        auto [a, b] = bytes(r);
        text = text.substr(0, a) + std::string(t) + text.substr(b);
        // An empty pair would still count as a composition and take precedence over the selection
        // in bytes().
        if (t.empty()) marked.reset();
        else marked = std::pair<size_t, size_t>{a, a + t.size()};
        // sel counts UTF-16 units within t, not the whole text: にほ placed at byte 1 with sel {2,
        // 2} puts the caret at 1 + 6 = 7.
        if (sel) {
            sel_start = a + utf16_to_utf8_offset(t, sel->start);
            sel_end = a + utf16_to_utf8_offset(t, sel->end);
        } else {
            sel_start = sel_end = a + t.size();
        }
    }
    void unmark_text() override { marked.reset(); }
    std::optional<Bounds> bounds_for_range(Utf16Range) override { return std::nullopt; }
    std::optional<uint32_t> character_index_for_point(Point) override { return std::nullopt; }
};

}  // namespace guitest
