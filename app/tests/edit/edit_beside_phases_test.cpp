// The service that works edits of a large project out beside the window moves only through its phase
// table: every phase, reached in a view with executors, takes every event the window raises there as the
// table says, or refuses it and leaves the service, what waits and the project as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace edit_beside_phases_test {
namespace {

using app::BesideEvent;
using app::BesidePhase;

// A phase as its number, which a failure prints; -1 for none.
int n(std::optional<BesidePhase> p) { return p ? static_cast<int>(*p) : -1; }

void louder(core::Project& p) { p.clips.at("c10").get_if<core::MediaClip>()->volume += 0.01; }

// What the window does for each event it raises; a landing and the end of what acts come of themselves.
void raise(app::Vexel& v, BesideEvent e) {
    switch (e) {
    case BesideEvent::send_edit: app::edit_beside(v, louder); break;
    case BesideEvent::send_step: app::undo_key_pressed(v); break;
    case BesideEvent::send_work:
        app::work_beside(v, {},
                         [](app::Vexel& x) {
                             app::edit_with_undo(x, louder);
                             return std::any();
                         },
                         {});
        break;
    case BesideEvent::finish: app::finish_edit_beside(v); break;
    case BesideEvent::act: app::run_edits_after_drag(v); break;
    case BesideEvent::land:
    case BesideEvent::acted: break;
    }
}

// How each phase is reached: what is sent, from within a waiting edit when it acts.
struct Reach {
    BesidePhase phase;
    std::optional<BesideEvent> sent;
    bool acting = false;
};

TEST(EditBesidePhases, EveryPhaseTakesEveryEventAsTheTableSaysOrRefusesItUnchanged) {
    const Reach reaches[] = {
        {BesidePhase::idle, std::nullopt, false},
        {BesidePhase::acting, std::nullopt, true},
        {BesidePhase::edit_out, BesideEvent::send_edit, false},
        {BesidePhase::step_out, BesideEvent::send_step, false},
        {BesidePhase::work_out, BesideEvent::send_work, false},
        {BesidePhase::acting_edit_out, BesideEvent::send_edit, true},
        {BesidePhase::acting_step_out, BesideEvent::send_step, true},
        {BesidePhase::acting_work_out, BesideEvent::send_work, true},
    };
    // A phase added to the service is reached here too.
    for (int p = 0; p <= static_cast<int>(BesidePhase::acting_work_out); ++p)
        EXPECT_TRUE(std::ranges::any_of(reaches, [&](const Reach& r) { return static_cast<int>(r.phase) == p; }))
            << "phase " << p << " is never reached";

    gui::TestApp t;
    gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), tltest::long_magnetic(), {});
    ASSERT_GE(project_of(vexeltest::read_view(t.app(), view)).clips.size(), app::edit_beside_from);
    const auto update = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    };
    const auto vexel = [&]() -> const app::Vexel& { return vexeltest::read_view(t.app(), view); };
    // Everything out lands, and what waited acts, until nothing is left.
    const auto drain = [&] {
        t.run_until_parked();
        update([](app::Vexel& v) {
            while (edit_of(v).edit_beside) {
                app::finish_edit_beside(v);
                app::run_edits_after_drag(v);
            }
        });
        t.run_until_parked();
    };

    for (const Reach& r : reaches) {
        for (int e = 0; e <= static_cast<int>(BesideEvent::acted); ++e) {
            const auto event = static_cast<BesideEvent>(e);
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(r.phase) << ", event " << e);
            const auto next = app::next_beside_phase(r.phase, event);
            // Two entries to step back through, made in the call.
            update([](app::Vexel& v) {
                while (history_of(v).undo.size() < 2) app::edit_with_undo(v, louder);
            });
            std::optional<BesidePhase> left;  // the phase the event left the service in
            std::optional<BesidePhase> seen;  // what a waiting edit the act runs sees
            bool out = false;
            const auto at_phase = [&](app::Vexel& v) {
                if (r.sent) raise(v, *r.sent);
                ASSERT_EQ(n(edit_of(v).beside_phase), n(r.phase));
                out = edit_of(v).edit_beside.has_value();
                const core::Project before = project_of(v);
                const std::size_t waiting = edit_of(v).edits_after_drag.size();
                const std::optional<std::uint64_t> id =
                    out ? std::optional(edit_of(v).edit_beside->id) : std::optional<std::uint64_t>();
                if (event == BesideEvent::act)
                    edit_of(v).edits_after_drag.push_back([&seen](app::Vexel& x) { seen = edit_of(x).beside_phase; });
                raise(v, event);
                left = edit_of(v).beside_phase;
                if (event == BesideEvent::land || event == BesideEvent::acted) return;
                if (event == BesideEvent::act) {
                    EXPECT_EQ(n(seen), n(next));
                    if (next) return;
                } else if (next) {
                    EXPECT_EQ(n(edit_of(v).beside_phase), n(next));
                    return;
                }
                // Refused: what was asked waits behind what is out, and nothing else moved.
                const bool asked = event == BesideEvent::act || event == BesideEvent::send_edit ||
                                   event == BesideEvent::send_step || event == BesideEvent::send_work;
                EXPECT_EQ(n(edit_of(v).beside_phase), n(r.phase));
                EXPECT_EQ(edit_of(v).edits_after_drag.size(), waiting + (asked ? 1u : 0u));
                EXPECT_EQ(
                    edit_of(v).edit_beside ? std::optional(edit_of(v).edit_beside->id) : std::optional<std::uint64_t>(),
                    id);
                EXPECT_TRUE(project_of(v) == before);
            };
            update([&](app::Vexel& v) {
                if (!r.acting) {
                    at_phase(v);
                    return;
                }
                edit_of(v).edits_after_drag.push_back(at_phase);
                app::run_edits_after_drag(v);
            });
            ASSERT_TRUE(left);
            // Only what is out comes back, and only what acts ends.
            if (event == BesideEvent::land) {
                EXPECT_EQ(next.has_value(), out);
            }
            if (event == BesideEvent::acted) {
                EXPECT_EQ(next.has_value(), r.acting);
            }
            if (r.acting) {
                // What acted ended with its call, the table's way.
                const auto ended = app::next_beside_phase(*left, BesideEvent::acted);
                ASSERT_TRUE(ended);
                EXPECT_EQ(n(edit_of(vexel()).beside_phase), n(ended));
            }
            // What is out comes back the table's way until nothing is.
            BesidePhase expected = edit_of(vexel()).beside_phase;
            const bool nothing_waits = edit_of(vexel()).edits_after_drag.empty();
            while (const auto landed = app::next_beside_phase(expected, BesideEvent::land)) expected = *landed;
            t.run_until_parked();
            if (nothing_waits) {
                EXPECT_EQ(n(edit_of(vexel()).beside_phase), n(expected));
            }

            drain();
            EXPECT_EQ(n(edit_of(vexel()).beside_phase), n(BesidePhase::idle));
            EXPECT_FALSE(edit_of(vexel()).edit_beside);
            EXPECT_TRUE(edit_of(vexel()).edits_after_drag.empty());
        }
    }
}

}  // namespace
}  // namespace edit_beside_phases_test
