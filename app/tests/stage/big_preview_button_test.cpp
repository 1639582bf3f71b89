// The full-screen button in the stage's corner never stands over the picture, nor over the framing
// offer, from a 1280 × 720 window up, for tall, wide and square projects, in both of its forms.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/frame_format.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace big_preview_button_test {
namespace {

using frame_test::MainFrame;

// The comparisons are strict, so two boxes that only share an edge do not overlap. A button from x
// 100, 40 wide, beside a picture starting at 140 gives 140 < 140, which is false, and the check
// passes.
bool overlap(const gui::Bounds& a, const gui::Bounds& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// Used only in the failure messages, so that a layout that breaks the rule can be read from the
// test output.
std::string text(const gui::Bounds& b) {
    return "(" + std::to_string(b.origin.x) + ", " + std::to_string(b.origin.y) + ", " + std::to_string(b.size.width) +
           " x " + std::to_string(b.size.height) + ")";
}

// The clip's id matters: the framing offer built in the test names "c1", so the two must stay the
// same.
core::Project project_with_a_clip() {
    core::Project p = frame_test::project_with_media();
    opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, 4.0, "clipA"));
    return p;
}

TEST(BigPreviewButton, NeverOverThePictureOrTheFramingOffer) {
    const gui::Size sizes[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    const std::pair<core::FrameFormat, const char*> formats[] = {{core::FrameFormat::Portrait, "9:16"},
                                                                 {core::FrameFormat::Landscape, "16:9"},
                                                                 {core::FrameFormat::Square, "1:1"}};
    for (const gui::Size size : sizes) {
        // One window serves all three formats and both button forms of a size, so state carries
        // over from round to round and each update below has to set everything its checks depend
        // on.
        MainFrame f(size, /*editor=*/true, project_with_a_clip(), nullptr, /*menu_bar=*/true);
        for (const auto& [format, name] : formats) {
            for (const bool big : {false, true}) {
                // The offer is cleared because the previous format's round ended with one set.
                // Left in place, it would be on the stage while the button is measured against the
                // picture.
                f.update([&](app::Vexel& v) {
                    project_of(v).settings.aspect = format;
                    frame_of(v).big_preview = big;
                    edit_of(v).framing_offer.reset();
                });
                const std::string where = std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) +
                                          " " + name + (big ? " big preview" : "");
                const auto button = f.bounds("big-preview");
                const auto picture = f.bounds("preview");
                // Both boxes are optional, and the fatal check ends the test before a missing one
                // is dereferenced.
                ASSERT_TRUE(button && picture) << where;
                EXPECT_FALSE(overlap(*button, *picture))
                    << where << ": button " << text(*button) << " picture " << text(*picture);
                // Keeps the overlap check from being met by a tiny picture: in a 720 high window
                // the picture must be more than 144 high.
                EXPECT_GT(picture->size.height, 0.2f * size.height) << where << ": the picture stays large";
            }
            // The framing offer (in the column above the picture in a tall stage, over the stage's top in a
            // short one) keeps its last choice, "Leave as is", clear of the button too.
            f.update([&](app::Vexel& v) {
                // The loop above ended with the big preview on, so it is turned off again here.
                // The offer is then written straight into the edit state with the undo list's
                // present length, which spares the test an import.
                project_of(v).settings.aspect = format;
                frame_of(v).big_preview = false;
                edit_of(v).framing_offer = app::FramingOffer{{"c1"}, history_of(v).undo.size(), true};
            });
            const std::string where =
                std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) + " " + name;
            const auto button = f.bounds("big-preview");
            const auto offer = f.bounds("framing-offer-scroll");
            const auto keep = f.bounds("offer-keep");
            ASSERT_TRUE(button && offer && keep) << where << ": the offer shows";
            EXPECT_FALSE(overlap(*button, *offer))
                << where << ": button " << text(*button) << " offer " << text(*offer);
            // A last choice whose right edge lies beyond the offer's own is not compared. With an
            // offer from x 300, 400 wide, a choice ending at 690 is checked and one ending at 720
            // is passed over.
            if (keep->origin.x + keep->size.width <= offer->origin.x + offer->size.width) {
                EXPECT_FALSE(overlap(*button, *keep)) << where;
            }
        }
    }
}

}  // namespace
}  // namespace big_preview_button_test
