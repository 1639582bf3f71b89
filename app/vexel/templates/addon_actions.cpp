/*
 * Makes the add-ons folder's kind folders and has them shown, and writes the selected clip's
 * colour settings there as a JSON look. Neither action writes anything when addons_dir gives no
 * folder. Saving gathers the look from the clip, then tries numbered names from 1 upwards until
 * one goes in. Once the folder is known, each failure ends in a status line and no returned name.
 */
#include "app/vexel/templates/addon_actions.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/shell/addons.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/edit/status.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"
#include "core/look_keys.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "core/project.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

void open_addons_folder(Vexel& v) {
    const std::optional<fs::path> dir = addons_dir();
    if (!dir) return;
    for (const char* kind : {"templates", "caption styles", "stickers", "luts", "looks"}) {
        std::error_code ec;
        fs::create_directories(*dir / kind, ec);  // one that cannot be made is passed over
    }
    if (services_of(v).file_windows) {
        if (auto failed = services_of(v).file_windows->reveal(*dir / "templates"))
            set_status(v, fmt::format("The folder couldn't be shown ({}).", *failed));
    }
}

std::optional<std::string> save_look_as_addon(Vexel& v) {
    const std::optional<std::string>& primary = selection_of(v).selected_clip;
    if (!primary) return std::nullopt;
    const auto found = project_of(v).clips.find(*primary);
    if (found == project_of(v).clips.end()) return std::nullopt;
    const core::MediaClip* clip = found->second.get_if<core::MediaClip>();
    if (clip == nullptr) return std::nullopt;
    // Only the keys listed in look_key::colour are copied, so the clip's other extras stay out of
    // the add-on. A clip with none of them leaves the look empty, and nothing is written.
    core::JsonObject look;
    for (const char* key : core::look_key::colour)
        if (const core::JsonValue* value = clip->extra.find(key)) look.set(key, *value);
    if (look.empty()) {
        set_status_str(v, addon_texts::no_look);
        return std::nullopt;
    }
    const std::optional<fs::path> dir = addons_dir();
    if (!dir) return std::nullopt;
    const fs::path looks = *dir / "looks";
    std::error_code ec;
    fs::create_directories(looks, ec);
    if (ec) {
        set_status(v, fmt::format(fmt::runtime(addon_texts::look_failed), ec.message()));
        return std::nullopt;
    }
    for (std::uint64_t n = 1;; ++n) {
        const std::string name = fmt::format("My look {}", n);
        const fs::path file = looks / (name + ".json");
        // exists follows a link and reports false when its target is gone, though the name is
        // taken; is_symlink catches that case. With "My look 1.json" and "My look 2.json" present,
        // n stops at 3.
        if (fs::exists(file, ec) || fs::is_symlink(file, ec)) continue;
        core::JsonObject doc = look;
        doc.set("name", core::JsonValue(name));
        const std::string text = core::json_to_string(core::JsonValue(std::move(doc)), core::JsonStyle::compact);
        // Written whole under a private name, then linked in: a look of the same name that appeared
        // meanwhile is never replaced.
        const fs::path part = looks / fmt::format(".{}.json.part-{}", name, ::getpid());
        if (auto written = core::write_file_safely(part, text); !written) {
            fs::remove(part, ec);
            set_status(v, fmt::format(fmt::runtime(addon_texts::look_failed), written.error()));
            return std::nullopt;
        }
        // link fails with EEXIST on a name that is taken, where a rename would replace the file.
        // errno is copied before the remove, which may change it.
        const int linked = ::link(part.c_str(), file.c_str());
        const int err = errno;
        fs::remove(part, ec);
        // The name was taken after the check above, so the next number is tried, with a document
        // rebuilt to hold the new name.
        if (linked != 0 && err == EEXIST) continue;
        if (linked != 0) {
            set_status(v, fmt::format(fmt::runtime(addon_texts::look_failed), std::strerror(err)));
            return std::nullopt;
        }
        sync_folder(looks);
        set_status(v, fmt::format(fmt::runtime(addon_texts::look_saved), name));
        return name;
    }
}

}  // namespace app
