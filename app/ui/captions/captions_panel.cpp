#include "app/ui/captions/captions_panel.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/listening.hpp"

namespace app {

using gui::px;

gui::AnyElement render_captions_panel(const Vexel& v) {
    gui::Div col = qa_probe(gui::div().id(std::string("captions-panel")), "captions-panel");
    col.flex_1().flex_col().gap(px(10)).p(px(12));
    const ListeningState& l = v.captions.listening;
    if (l.phase) {
        col.child(gui::div().text_size(px(13)).text_color(kit::TEXT).child(gui::text(listening_status_text(v))));
        col.child(kit::quiet_button("captions-stop", std::nullopt, "Stop (keep what's heard)")
                      .on_click(vexel_click(v, [](Vexel& x) { stop_listening(x); })));
    } else {
        col.child(kit::primary_button("make-captions", std::nullopt, "Make captions")
                      .on_click(vexel_click(v, [](Vexel& x) { make_captions(x); })));
    }
    if (v.captions.caption_error)
        col.child(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text(*v.captions.caption_error)));
    if (has_spoken_captions(v)) {
        col.child(kit::quiet_button("captions-off", std::nullopt, "Captions off")
                      .on_click(vexel_click(v, [](Vexel& x) { turn_captions_off(x); })));
        col.child(kit::quiet_button("save-srt", std::nullopt, "Save as subtitles (.srt)")
                      .on_click(vexel_click(v, [](Vexel& x) { save_captions_srt(x); })));
    }
    return col;
}

}  // namespace app
