#include "app/vexel/vexel.hpp"

#include <mutex>

#include "app/shell/data_dir.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/clips/line_up_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/saved_editor.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/view/blend_cache.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/kit/child_slot.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "base/thread.hpp"
#include "core/time.hpp"
#include "platform/open_url.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace vexel_detail {

class SystemFileWindows final : public FileWindows, public WatchedFileWindows {
public:
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) override {
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        // Shared so that a thread the system refuses still tells the receiver why.
        auto sender = std::make_shared<gui::OneShotSender<platform::PathAnswer>>(std::move(tx));
        opened();
        auto started = choosers_.start("file-chooser", [this, sender, options = std::move(options)](std::stop_token) {
            sender->send(platform::choose_new_path(options));
            answered();
        });
        if (!started) {
            sender->send(std::unexpected(std::move(started.error())));
            answered();
        }
        return std::move(rx);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        // Shared so that a thread the system refuses still tells the receiver why.
        auto sender = std::make_shared<gui::OneShotSender<platform::PathsAnswer>>(std::move(tx));
        opened();
        auto started = choosers_.start("file-chooser", [this, sender, options = std::move(options)](std::stop_token) {
            sender->send(platform::choose_paths(options));
            answered();
        });
        if (!started) {
            sender->send(std::unexpected(std::move(started.error())));
            answered();
        }
        return std::move(rx);
    }
    std::optional<std::string> reveal(const std::filesystem::path& path) override {
        auto started = platform::reveal_path(path);
        if (started) return std::nullopt;
        return std::move(started.error());
    }

    bool showing() const override {
        std::lock_guard lock(open_lock_);
        return open_ > 0;
    }
    gui::OneShot<bool> closed() override {
        auto [tx, rx] = gui::one_shot<bool>();
        std::lock_guard lock(open_lock_);
        if (open_ > 0) closed_waiters_.push_back(std::move(tx));
        else tx.send(true);
        return std::move(rx);
    }

private:
    void opened() {
        std::lock_guard lock(open_lock_);
        ++open_;
    }
    // After the answer was sent, so whoever waits for the windows to close finds it taken.
    void answered() {
        std::vector<gui::OneShotSender<bool>> told;
        {
            std::lock_guard lock(open_lock_);
            if (--open_ == 0) told = std::move(closed_waiters_);
        }
        for (auto& s : told) s.send(true);
    }

    mutable std::mutex open_lock_;
    std::size_t open_ = 0;
    std::vector<gui::OneShotSender<bool>> closed_waiters_;
    // A chooser's window is answered by the person, however long that takes; whoever ends the file
    // windows waits for the open one (quitting waits for its answer first, see request_quit).
    base::ThreadGroup choosers_;
};

}  // namespace vexel_detail

std::shared_ptr<FileWindows> system_file_windows() { return std::make_shared<vexel_detail::SystemFileWindows>(); }

// Here rather than in shorts/moments.cpp, which holds only the state and stays a small unit.
void end_moments_for_new_project(Vexel& v) {
    stop_child_process(moments_of(v).writer_child);
    if (moments_of(v).cancel) moments_of(v).cancel->store(true);
    const bool quick_look = moments_of(v).quick_look;
    moments_of(v) = MomentsState::default_state();
    moments_of(v).quick_look = quick_look;
}

void leave_project_steps(Vexel& v) {
    // The moments search and the assistant's chat are about the old project: they end with it. A
    // lyrics timing belongs to the old project's song: its taps must not make lines in the new one.
    home_of(v).on_project_replaced = {end_moments_for_new_project, reset_assistant,
                                      [](Vexel& view) { captions_of(view).lyrics.taps.reset(); }};
    templates_of(v).preview_left = reset_assistant;
    home_of(v).preview_shown = [](const Vexel& view) { return template_preview_of(view).has_value(); };
    home_of(v).drop_preview = [](Vexel& view) {
        // The previewed edits are never written; playback loops as it did before the preview.
        playback_of(view).loop_playback = (template_preview_of(view))->loop_before;
        template_preview_of(view).reset();
    };
}

// Each room's state is made here, where its type is whole; the member order is the declaration's.
Vexel::Vexel() : moments(MomentsState::default_state()), job_threads(std::make_unique<base::ThreadGroup>()) {}

// A moved view's rooms stay where they are on the heap: the new view's Rooms hold them.
Vexel::Vexel(Vexel&&) noexcept = default;
Vexel::~Vexel() = default;

Vexel Vexel::for_tests(core::Project project, VexelFakes fakes) {
    Vexel v;
    leave_project_steps(v);
    install_room_hooks(v);
    project_of(v) = std::move(project);
    core::end_edits(project_of(v));  // a project built in code is cut into its shared chunks, as one read is
    store_of(v) = fakes.store_dir.empty() ? editor_project_store() : ProjectStore{std::move(fakes.store_dir)};
    // Settings files lie beside the store folder, as in the editor.
    storage_of(v).page.data_folder = parent_folder(store_of(v).dir);
    storage_of(v).page.usual_folder = std::move(fakes.usual_preview_folder);
    storage_of(v).page.engine = std::move(fakes.preview_engine);
    storage_of(v).voice_clean_folder = std::move(fakes.voice_clean_folder);
    interactive_of(v) = fakes.file_windows != nullptr;
    home_of(v).editor_open = true;
    tour_of(v).tour_waiting = false;  // a test starts the tour itself where it wants it
    services_of(v).app = fakes.app;
    services_of(v).file_windows = std::move(fakes.file_windows);
    services_of(v).now_iso8601 = std::move(fakes.now_iso8601);
    services_of(v).local_hour_minute = std::move(fakes.local_hour_minute);
    services_of(v).write_project = std::move(fakes.write_project);
    if (fakes.documents_folder)
        services_of(v).documents_folder = [folder = *fakes.documents_folder] { return std::optional(folder); };
    // The brand kit beside the store, read once as the editor does (no pictures are asked for).
    const std::filesystem::path store_parent = store_of(v).dir.parent_path();
    brand_of(v).kit = core::BrandKit::load((store_parent.empty() ? store_of(v).dir : store_parent) / "brand.json");
    return v;
}

ProjectStore editor_project_store() { return ProjectStore{project_store_dir()}; }

std::expected<void, std::string> start_job_thread(Vexel& v, std::string name, base::ThreadBody body,
                                                  std::string failure, base::ThreadOptions options) {
    if (!job_threads_of(v)) job_threads_of(v) = std::make_unique<base::ThreadGroup>();  // a view moved from
    return job_threads_of(v)->start(std::move(name), std::move(body), std::move(failure), options);
}

std::string now_iso8601_of(const Vexel& v) {
    return services_of(v).now_iso8601 ? services_of(v).now_iso8601() : core::now_iso8601();
}

std::pair<std::uint16_t, std::uint16_t> local_hour_minute_of(const Vexel& v) {
    return services_of(v).local_hour_minute ? services_of(v).local_hour_minute() : core::local_hour_minute();
}

void close_file_windows_with_their_windows(Vexel& v, gui::Context<Vexel>& cx) {
    links_of(v).subscriptions.push_back(cx.observe(cx.entity(), [](Vexel& x, gui::Context<Vexel>&) {
        std::erase_if(imports_of(x).asked_windows, [&](const AskedFileWindow& a) {
            if (a.asking && a.asking(x)) return false;
            a.stop->request_stop();
            return true;
        });
    }));
}

namespace vexel_detail {

bool update_view(gui::App& app, const gui::WeakEntity<Vexel>& weak, void (*run)(void*, Vexel&), void* f) {
    return weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        run(f, v);
        cx.notify();
    });
}

}  // namespace vexel_detail

gui::Entity<Vexel> new_test_vexel(gui::App& app, core::Project project, VexelFakes fakes) {
    fakes.app = &app;
    return app.new_entity<Vexel>([&](gui::Context<Vexel>& cx) {
        Vexel v = Vexel::for_tests(std::move(project), std::move(fakes));
        services_of(v).self = cx.weak_entity();
        close_file_windows_with_their_windows(v, cx);
        return v;
    });
}

}  // namespace app
