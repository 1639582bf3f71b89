// Pictures from folders a person fills by hand: a sticker pack holding a FIFO, a link to /dev/zero
// and a PNG that claims a huge size beside a real picture. Drawing the stickers drawer reads each
// through the guarded reader and never waits on one (headless: without an app the read is at once).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/tests/shell_support.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/vexel/library/free_library.hpp"
#include "gui/png.hpp"
#include "core/project.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/fakes.hpp"

namespace addon_pictures_test {
namespace {

namespace fs = std::filesystem;

TEST(AddonPictures, AFifoALinkToDevZeroAndAHugeClaimAreNoPictureAndNeverWaitedOn) {
    shell_test::TempDir dir;
    const fs::path pack = dir.path / "stickers" / "faces";
    fs::create_directories(pack);
    gui::BgraImage red;
    red.width = 4;
    red.height = 3;
    red.bytes.assign(4 * 3 * 4, 0);
    for (std::size_t i = 0; i < red.bytes.size(); i += 4) red.bytes[i + 2] = red.bytes[i + 3] = 255;
    ASSERT_TRUE(gui::write_png(red, pack / "a.png"));
    ASSERT_EQ(::mkfifo((pack / "b.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", pack / "c.png");
    // A real PNG whose header then claims 100000 x 100000 pixels.
    std::ifstream in(pack / "a.png", std::ios::binary);
    std::string huge{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(huge.size(), 24u);
    for (const std::size_t at : {16u, 20u}) {
        huge[at] = 0;
        huge[at + 1] = 1;
        huge[at + 2] = static_cast<char>(0x86);
        huge[at + 3] = static_cast<char>(0xA0);
    }
    std::ofstream(pack / "d.png", std::ios::binary) << huge;

    const auto good = app::read_addon_picture(pack / "a.png");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->width, 4u);
    EXPECT_EQ(good->pixel(1, 1), 0xFFFF0000u);
    for (const char* bad : {"b.png", "c.png", "d.png"}) EXPECT_FALSE(app::read_addon_picture(pack / bad)) << bad;

    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = dir.path / "store"});
    drawers_of(v).library.folder = pack;
    for (const char* file : {"a.png", "b.png", "c.png", "d.png"})
        drawers_of(v).library.lists.stickers.push_back({.title = file, .file = file});
    (void)app::render_stickers_drawer(v);
    ASSERT_EQ(drawers_of(v).sticker_pictures.size(), 4u);
    EXPECT_TRUE(drawers_of(v).sticker_pictures.at(pack / "a.png").has_value());
    for (const char* bad : {"b.png", "c.png", "d.png"})
        EXPECT_FALSE(drawers_of(v).sticker_pictures.at(pack / bad)) << bad;
}

}  // namespace
}  // namespace addon_pictures_test
