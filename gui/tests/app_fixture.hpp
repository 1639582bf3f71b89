#pragma once
// Small helpers for tests of the application layer: a view made from a function, a window
// opened on the headless back end, and pixel probes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gui/app.hpp"
#include "gui/test_app.hpp"
#include "gui/view.hpp"

namespace guitest {

// A view that renders whatever `build` returns, fresh every frame.
class FnView final : public gui::View {
public:
    explicit FnView(std::function<gui::AnyElement()> build) : build_(std::move(build)) {}
    gui::AnyElement render() override { return build_(); }

private:
    std::function<gui::AnyElement()> build_;
};

inline gui::AnyView fn_view(std::function<gui::AnyElement()> build) {
    return gui::AnyView(std::make_shared<FnView>(std::move(build)));
}

// Opens a window of `size` whose root is `build`.
inline gui::WindowHandle open(gui::TestApp& t, gui::Size size, std::function<gui::AnyElement()> build) {
    return t.open_window({.size = size}, [b = std::move(build)](gui::Window&, gui::App&) { return fn_view(b); });
}

inline gui::Bounds bounds(gui::TestApp& t, const std::string& id) {
    auto b = t.main_window().bounds_of(id);
    EXPECT_TRUE(b.has_value()) << "no element " << id;
    return b.value_or(gui::Bounds{});
}

// The pixel's B,G,R,A bytes as 0xAARRGGBB.
inline uint32_t pixel(const gui::BgraImage& img, float x, float y) {
    return img.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

}  // namespace guitest
