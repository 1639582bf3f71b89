/*
 * Carries the storage page's commands from the view to the page state and starts the longer work
 * as detached foreground tasks, which find the view again through a weak handle. Opening the page
 * and clearing preview copies change the page at once, then spawn a task when the view has an app.
 * Choosing a folder is split into a question and a later answer, tied together by one stop token.
 * Clearing voices finishes within the call and is refused while an export is active.
 */
#include "app/vexel/project/storage.hpp"

#include <fmt/format.h>

#include "app/shell/storage_settings.hpp"
#include "app/shell/storage_tasks.hpp"
#include "app/shell/voice_clean_service.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace vexel_storage_detail {

gui::Task<void> folder_window_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view,
                                   gui::App& app, std::stop_token owned) {
    std::optional<platform::PathsAnswer> got = co_await answer;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // `owned` is the token made with the question, so an answer the page no longer waits for
        // changes nothing; an empty `got` means no answer came.
        if (!file_window_answer_lands(v, owned) || !got) return;
        const platform::PathsAnswer& result = *got;
        if (!result) {
            set_status(v, fmt::format(fmt::runtime(project_file_texts::window_failed), result.error()));
        } else if (*result && !(*result)->empty()) {
            // Only one folder can be picked, so the front is the whole answer; an answer without a
            // path leaves the folder as it was.
            set_preview_folder(storage_of(v).page, (*result)->front());
        }
    });
}

}  // namespace vexel_storage_detail

StoragePage& storage_page(Vexel& v) { return storage_of(v).page; }

void open_storage_settings(Vexel& v) {
    // The inner call is the overload on the page, not recursion; true from it asks for a measuring
    // task.
    if (open_storage_settings(storage_of(v).page) && services_of(v).app) {
        services_of(v)
            .app->foreground()
            .spawn(storage_measuring_task<Vexel>(services_of(v).self, *services_of(v).app, &storage_page))
            .detach();
    }
}

void clear_preview_copies(Vexel& v) {
    if (!storage_of(v).page.engine) return;
    clear_preview_copies(storage_of(v).page);
    if (services_of(v).app) {
        services_of(v)
            .app->foreground()
            .spawn(storage_clear_task<Vexel>(services_of(v).self, *services_of(v).app, &storage_page))
            .detach();
    }
}

void clear_cleaned_voices(Vexel& v) {
    StorageSettings& s = storage_of(v).page.settings;
    if (storage_of(v).export_active) {
        s.status = std::string(export_uses_voices_text);
        return;
    }
    const std::uint64_t freed = clear_voice_clean_cache(storage_of(v).voice_clean_folder);
    s.status =
        fmt::format("Cleared {}. Your recordings are untouched; Korvane cleans a voice again when a clip needs it.",
                    size_text(freed));
    if (edit_of(v).queue_voice_cleanups) edit_of(v).queue_voice_cleanups(v);
}

void choose_preview_folder(Vexel& v) {
    if (!services_of(v).file_windows || !services_of(v).app) return;
    platform::OpenPathsOptions options;
    options.files = false;
    options.directories = true;
    options.multiple = false;
    options.prompt = std::string(keep_preview_copies_here_label);
    options.stop = own_file_window(v, [](const Vexel& x) { return storage_of(x).page.settings.shown; });
    // Copied before `options` is moved into the call below, because the task needs the same token
    // to judge the answer.
    const std::stop_token owned = options.stop;
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(vexel_storage_detail::folder_window_task(std::move(answer), services_of(v).self, *services_of(v).app,
                                                        owned))
        .detach();
}

}  // namespace app
