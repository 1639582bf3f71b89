#pragma once
// Element ids: a text, a number, or a (name, index) pair. The text form doubles as the element's
// test-probe name and its tooltip key, so it must be stable from frame to frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace gui {

class ElementId {
public:
    ElementId(std::string text) : value_(std::move(text)) {}
    ElementId(std::string_view text) : value_(std::string(text)) {}
    ElementId(const char* text) : value_(std::string(text)) {}
    ElementId(int64_t number) : value_(number) {}
    ElementId(std::string name, int64_t index) : value_(std::pair<std::string, int64_t>(std::move(name), index)) {}

    // "name", "42", or "name-3" for a (name, index) pair.
    std::string text() const;
    friend bool operator==(const ElementId&, const ElementId&) = default;

private:
    std::variant<std::string, int64_t, std::pair<std::string, int64_t>> value_;
};

}  // namespace gui
