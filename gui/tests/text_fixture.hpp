#pragma once
// One text system with every embedded font, as the editor sets it up: the interface faces, then the
// title fonts and the script and emoji faces.

#include <gtest/gtest.h>

#include "gui/font_setup.hpp"
#include "gui/text_system.hpp"

namespace guitest {

inline const gui::TextSystem& embedded_text() {
    static const gui::TextSystem* text = [] {
        auto* t = new gui::TextSystem();
        EXPECT_TRUE(gui::add_ui_fonts(*t).has_value());
        EXPECT_TRUE(t->add_fonts(gui::embedded_font_sources(fonts::Role::Title)).has_value());
        EXPECT_TRUE(t->add_fonts(gui::embedded_font_sources(fonts::Role::Extra)).has_value());
        return t;
    }();
    return *text;
}

}  // namespace guitest
