// Escape's layers on the headless back end: of the layers drawn, the one painted in front closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/escape_layers.hpp"
#include "gui/tests/app_fixture.hpp"

namespace {

using namespace gui;

TEST(EscapeLayersGui, TheLayerPaintedInFrontClosesFirstAndOneNotDrawnNever) {
    TestApp t;
    std::vector<std::string> closed;
    bool lower = true, upper = true;
    const auto layer = [&](const char* id, bool& open) {
        return div().id(id).absolute().inset(px(0)).with(closes_on_escape([&open, &closed, id](Window&, App&) {
            closed.push_back(id);
            open = false;
        }));
    };
    const WindowHandle w = guitest::open(t, {200, 100}, [&] {
        auto root = div().relative().size_full();
        // An absolute child of the root paints over the in-flow box before it, whatever that holds.
        if (upper) root.child(layer("upper", upper));
        if (lower) root.child(div().relative().size_full().child(layer("lower", lower)));
        auto hidden =
            div().absolute().inset(px(0)).with(closes_on_escape([&](Window&, App&) { closed.push_back("hidden"); }));
        hidden.node().style.display = Display::None;
        root.child(std::move(hidden));
        return AnyElement(std::move(root));
    });
    Window& window = t.window(w);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(escape_layer_drawn(window));
        ASSERT_TRUE(close_front_layer(window));
        window.refresh();
        t.run_until_parked();
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_FALSE(escape_layer_drawn(window)) << "a hidden layer is not drawn";
    EXPECT_FALSE(close_front_layer(window));
    EXPECT_EQ(closed.size(), 2u);
}

}  // namespace
