#pragma once
// What a test puts in place of the view's outside services, and a test's view held by an entity: the
// services' names only, so a test's fixture need not see the services or the whole view.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace core {
struct Project;
}
namespace gui {
class App;
template <class T>
class Entity;
}  // namespace gui

namespace app {

struct ProjectStore;      // app/shell/store.hpp
struct StoreError;        // app/shell/store.hpp
class PreviewCopyEngine;  // app/shell/storage_settings.hpp
class FileWindows;        // view/file_windows.hpp
struct Vexel;

// What a test puts in place of the real services.
struct VexelFakes {
    std::filesystem::path store_dir;  // empty: the editor's own store folder (project_store_dir)
    gui::App* app = nullptr;
    std::shared_ptr<FileWindows> file_windows;
    std::function<std::string()> now_iso8601;  // default: the real clock
    std::function<std::pair<std::uint16_t, std::uint16_t>()> local_hour_minute;
    std::optional<std::filesystem::path> documents_folder;
    std::shared_ptr<PreviewCopyEngine> preview_engine;
    std::filesystem::path usual_preview_folder = "/cache/Preview copies";
    std::filesystem::path voice_clean_folder;
    std::function<std::expected<void, StoreError>(const ProjectStore&, const core::Project&, std::uint64_t)>
        write_project;
};

// A for_tests view held by an entity of `app`, with its own weak handle set for its tasks.
[[nodiscard]] gui::Entity<Vexel> new_test_vexel(gui::App& app, core::Project project, VexelFakes fakes);

}  // namespace app
