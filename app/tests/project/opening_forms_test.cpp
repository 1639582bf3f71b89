// Every damaged, repeated and older form of the project document, made from the document's schema
// (test data of its own, never the reader's tables), opened as a project file and from Home: the open
// writes nothing through the autosave's delay and a quit with no edit; after an edit, the save that
// writes anything the file did not hold keeps the file as it was beside it and says so, and the open
// had said what it read otherwise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/tests/project/document_forms.hpp"
#include "app/tests/project/opening_support.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/project/renames.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/tests/view_entity.hpp"

namespace opening_forms_test {
namespace {

namespace fs = std::filesystem;
using document_forms::Json;

const document_forms::Schema& schema() {
    static const document_forms::Schema s =
        document_forms::load_schema(fs::path(KORVANE_SOURCE_DIR) / "app/tests/project/document_schema.json");
    return s;
}

struct Outcome {
    bool opened = false;
    std::vector<std::string> faults;
};

enum class Route { file, stored };

// A folder of its own for each form, in memory where the system has a memory file system: every form
// is saved, and syncing hundreds of saves to a busy disk would be most of the test's time.
struct FormFolder {
    fs::path path;
    FormFolder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "korvane-forms-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        EXPECT_FALSE(path.empty());
    }
    ~FormFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One form through the open (as a project file, or from Home as a stored project), the idle, a quit
// with no edit, an edit and a save.
Outcome run_form(gui::TestApp& t, const document_forms::Form& form, Route route) {
    Outcome out;
    const auto fault = [&](std::string what) { out.faults.push_back(std::move(what)); };
    FormFolder dir;
    const fs::path store_dir = dir.path / "Projects";
    fs::create_directories(store_dir);
    const std::string id = schema().sample.find("id")->text;
    const bool stored = route == Route::stored;
    const fs::path file = stored ? store_dir / (id + ".json") : dir.path / "Forms.korvane";
    const fs::path kept = fs::path(file.string() + ".bak");
    const std::string kept_said =
        stored ? "kept in the projects folder as “" + id + ".json.bak”" : "kept as “Forms.korvane.bak”";
    const std::string text = document_forms::write(form.document);
    shell_test::write_text(file, text);
    const auto file_holds_it = [&] { return core::read_file_bytes(file).value_or("") == text; };
    // Locks and the like start with a dot; a stored project is "<id>.json".
    const auto store_holds_only = [&](const fs::path& allowed) {
        for (const auto& entry : fs::directory_iterator(store_dir))
            if (!entry.path().filename().string().starts_with(".") && entry.path() != allowed) return false;
        return true;
    };
    const std::vector<std::string> editors_own{"updatedAt", "projectFile", "view"};

    auto view = opening_support::opened_in_a_new_view(t, store_dir, stored, id, file);
    out.opened = project_of(vexeltest::read_view(t.app(), view)).name != "Empty";
    const std::string said_at_open = status_of(vexeltest::read_view(t.app(), view)).text;
    const bool told = said_at_open.find("The file isn't changed until you save") != std::string::npos;
    // Each frame the window draws asks for the autosave.
    for (int i = 0; i < 3; ++i) {
        vexeltest::update_view(t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { app::schedule_autosave(v); });
        t.run_until_parked();
        t.advance_clock(app::autosave_delay);
        t.run_until_parked();
    }
    vexeltest::update_view(t.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { (void)app::ready_to_quit(v); });
    t.run_until_parked();
    if (!file_holds_it()) {
        // Going Home or quitting writes a stored project it read as it is, with its view: the same work.
        const auto now = document_forms::parse(core::read_file_bytes(file).value_or(""));
        if (!stored || told || !now || !document_forms::same_content(schema(), form.document, *now, editors_own))
            fault("the open, the idle or a quit with no edit wrote over the file");
    }
    if (fs::exists(kept)) fault("a copy was kept with nothing saved");
    if (!store_holds_only(stored ? file : fs::path())) fault("the open wrote into the projects folder");
    if (!out.opened) {
        if (said_at_open.empty()) fault("a form that didn't open said nothing");
        return out;
    }

    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::rename_project(v, std::nullopt, "Edited form");
        // Ctrl+S writes the project file; a project without one is saved by the autosave or the draft button.
        if (stored) app::save_draft(v);
        else app::save_project(v);
    });
    t.run_until_parked();
    const std::string said_at_save = status_of(vexeltest::read_view(t.app(), view)).text;
    const fs::path written = stored ? store_dir / (project_of(vexeltest::read_view(t.app(), view)).id + ".json") : file;
    const auto saved = document_forms::parse(core::read_file_bytes(written).value_or(""));
    if (!saved) {
        fault("the save left no document in the file");
        return out;
    }
    Json expected = form.document;
    for (auto& [key, value] : expected.members)
        if (key == "name") value = Json::string("Edited form");
    if (!saved->find("name") || saved->find("name")->text != "Edited form") fault("the edit was not saved");
    const bool same = document_forms::same_content(schema(), expected, *saved, editors_own);
    const bool kept_as_it_was = core::read_file_bytes(kept).value_or("") == text;
    if (!same) {
        if (!kept_as_it_was) fault("the save wrote what the file did not hold and kept no copy equal to it");
        if (said_at_save.find(kept_said) == std::string::npos)
            fault("the save's sentence names no copy: \"" + said_at_save + "\"");
        if (!told) fault("the open did not say it read the file otherwise: \"" + said_at_open + "\"");
    } else if (fs::exists(kept) && !kept_as_it_was) {
        fault("the kept copy is not the file as it was");
    }
    return out;
}

void run_all_forms(Route route) {
    const std::vector<document_forms::Form> forms = document_forms::forms(schema());
    ASSERT_GT(forms.size(), 100u);
    gui::TestApp t;
    std::size_t tried = 0, opened = 0, failed = 0;
    for (const document_forms::Form& form : forms) {
        // The store names a project's file after its id: Home lists no other.
        const Json* id = form.document.find("id");
        if (route == Route::stored && (!id || !(*id == *schema().sample.find("id")))) continue;
        const Outcome o = run_form(t, form, route);
        ++tried;
        opened += o.opened;
        if (o.faults.empty()) continue;
        ++failed;
        std::string all;
        for (const std::string& f : o.faults) all += "\n  " + f;
        ADD_FAILURE() << form.what << ":" << all;
    }
    std::printf("%zu forms, %zu opened, %zu failed\n", tried, opened, failed);
}

TEST(OpeningForms, NoFormOfAProjectFileIsWrittenByItsOpenAndASaveThatChangesItKeepsItAsItWas) {
    run_all_forms(Route::file);
}

TEST(OpeningForms, NoFormOfAStoredProjectIsWrittenByItsOpenAndASaveThatChangesItKeepsItAsItWas) {
    run_all_forms(Route::stored);
}

}  // namespace
}  // namespace opening_forms_test
