#include "app/vexel/workspace/settings_file_choice.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "app/shell/settings_files.hpp"
#include "app/shell/start_options.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/shell/store.hpp"
#include "app/shell/file_guard.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// What a settings file sets in the window, read again from the file. Files read each time they are
// needed (the chat server's, the camera's, the recording bar's place) need nothing here.
struct SettingsFileKind {
    std::string_view name;
    void (*read_again)(Vexel& v, const fs::path& file);
};

constexpr std::array<SettingsFileKind, 6> settings_file_kinds{{
    {"storage.json", [](Vexel& v, const fs::path&) { use_storage_settings_file(storage_of(v).page); }},
    {"captions.json", [](Vexel& v, const fs::path& file) { captions_of(v).settings = read_captions_settings(file); }},
    {"brand.json", [](Vexel& v, const fs::path&) { load_brand(v); }},
    {"ai.json",
     [](Vexel& v, const fs::path&) {
         writing_of(v).ai.settings.reset();
         posts_of(v).ai_settings_loaded = false;
     }},
    {"ui.json", [](Vexel& v, const fs::path& file) { timeline_of(v).custom_height = read_timeline_height(file); }},
    {"recording.json",
     [](Vexel& v, const fs::path& file) {
         if (screen_rec_of(v).pending) screen_rec_of(v).pending = read_record_with_file(file.parent_path());
     }},
}};

fs::path settings_folder_of(const Vexel& v) {
    const fs::path parent = store_of(v).dir.parent_path();
    return parent.empty() ? store_of(v).dir : parent;
}

}  // namespace

std::vector<HeldSettingsFile> held_settings_of(const Vexel& v) { return held_settings_files(settings_folder_of(v)); }

void use_their_settings(Vexel& v, const fs::path& file) {
    drop_held_settings_file(file);
    (void)read_settings_text(file);  // known as it is now, so the next change is written over it
    for (const SettingsFileKind& kind : settings_file_kinds)
        if (file.filename() == kind.name) kind.read_again(v, file);
}

void replace_their_settings(Vexel& v, const fs::path& file) {
    if (auto replaced = replace_held_settings_file(file); !replaced) set_status(v, std::move(replaced.error()));
}

}  // namespace app
