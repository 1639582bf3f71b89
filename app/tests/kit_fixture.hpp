#pragma once
// A headless application set up the way the editor draws: the embedded fonts, the built-in
// icons, the text fields' key bindings, and probes switched on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "gui/icon_assets.hpp"
#include "gui/keys_layer.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "gui/svg.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/tests/text_fixture.hpp"

namespace kittest {

// Probes exist only while VEXEL_QA_PORT names a port; the setting is read once, on first use.
inline const bool probes_on = [] {
    setenv("VEXEL_QA_PORT", "0", 1);
    return true;
}();

// The embedded fonts and icons, the kit's text colour and the text fields' keys (kit_fixture.cpp).
void set_up_kit(gui::App& app);

struct KitApp {
    gui::TestApp t;
    KitApp() { set_up_kit(t.app()); }
    gui::WindowHandle open(gui::Size size, std::function<gui::AnyElement()> build) {
        return guitest::open(t, size, std::move(build));
    }
};

// Compares the window's picture with the reference tests/golden/<name>.png, a few levels of difference
// allowed; KORVANE_UPDATE_REFERENCE=1 writes the reference from this run. A mismatch leaves this
// run's picture in the test's temporary folder.
inline void expect_reference_picture(const gui::BgraImage& shot, const std::string& name) {
    const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / (name + ".png");
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(gui::write_png(shot, reference).has_value());
    }
    const auto verdict = gui::images_match(shot, reference, 8, 0.001);
    if (!verdict) {
        const auto actual = std::filesystem::path(testing::TempDir()) / (name + "_actual.png");
        (void)gui::write_png(shot, actual);
        ADD_FAILURE() << name << ": " << verdict.error() << " This run's picture: " << actual;
    }
}

inline void expect_reference_picture(gui::TestApp& t, const std::string& name) {
    expect_reference_picture(t.snapshot(), name);
}

// Runs what worker threads hand the UI thread until `done` holds; false after a minute.
inline bool pump_until(gui::TestApp& t, const std::function<bool()>& done) {
    auto& fg = *t.app().foreground().state();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::unique_lock lock(fg.mutex);
        fg.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return !fg.queue.empty(); });
        lock.unlock();
        t.run_until_parked();
    }
    return true;
}

}  // namespace kittest
