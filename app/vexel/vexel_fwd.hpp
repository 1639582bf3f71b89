#pragma once
// The root view's name alone, for headers that only pass a `Vexel&` or keep a pointer to one: they
// include this instead of vexel.hpp, so a change to the view rebuilds only the files that reach its
// members.
//
// It also declares the accessors of the view's members that the whole view shares (the project and
// its revision) and of those whose types live outside the rooms (the store, the storage page, the
// tour); every other member's accessor is declared beside its type, in its room's header.
#include <cstdint>

namespace core {
struct Project;
}

namespace app {

struct Vexel;
// The main window's editing mode (Simple or Advanced, view/panel_state.hpp), for headers that only
// pass it along.
enum class EditorMode : std::uint8_t;
struct ProjectStore;  // app/shell/store.hpp
struct StorageState;  // app/shell/storage_settings.hpp
struct WelcomeTour;   // app/shell/settings_files.hpp

[[nodiscard]] core::Project& project_of(Vexel& v);
[[nodiscard]] const core::Project& project_of(const Vexel& v);
[[nodiscard]] std::uint64_t& project_revision_of(Vexel& v);
[[nodiscard]] const std::uint64_t& project_revision_of(const Vexel& v);
[[nodiscard]] bool& interactive_of(Vexel& v);
[[nodiscard]] const bool& interactive_of(const Vexel& v);
[[nodiscard]] ProjectStore& store_of(Vexel& v);
[[nodiscard]] const ProjectStore& store_of(const Vexel& v);
[[nodiscard]] StorageState& storage_of(Vexel& v);
[[nodiscard]] const StorageState& storage_of(const Vexel& v);
[[nodiscard]] WelcomeTour& tour_of(Vexel& v);
[[nodiscard]] const WelcomeTour& tour_of(const Vexel& v);

}  // namespace app
