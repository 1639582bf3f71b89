#pragma once
// Opening a project in a fresh headless view, for the tests of what an open does.
#include <filesystem>
#include <string>

#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace opening_support {

// A new view with its store in `store_dir`, once it opened the stored project `id` (`stored`) or the
// project file `file` and everything the open sent away has landed.
inline gui::Entity<app::Vexel> opened_in_a_new_view(gui::TestApp& t, const std::filesystem::path& store_dir,
                                                    bool stored, const std::string& id,
                                                    const std::filesystem::path& file) {
    app::VexelFakes fakes;
    fakes.store_dir = store_dir;
    auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        if (stored) app::open_stored_project(v, id);
        else (void)app::open_path(v, file);
    });
    t.run_until_parked();
    return view;
}

}  // namespace opening_support
