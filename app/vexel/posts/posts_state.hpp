#pragma once
// The posts block of the root view: the five written posts, the panel's choices, the running job and
// its messages, and the panel's own fields. Only the UI thread touches it; a job shares just the stop
// flag and the writer's child slot.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/kit/child_slot.hpp"
#include "gui/app.hpp"

namespace app {

struct Vexel;

namespace kit {
class TextInput;  // app/vexel/kit/text_input.hpp
}

enum class PostQuality : std::uint8_t { Quick = 0, Better = 1, Account = 2 };

// What a running posts job is doing.
struct PostStatus {
    enum class Kind : std::uint8_t { Downloading, Writing };
    Kind kind = Kind::Writing;
    double fraction = 0.0;     // Downloading: 0 to 1
    std::size_t platform = 0;  // Writing: the site being written
    friend bool operator==(const PostStatus&, const PostStatus&) = default;
};

// One message of a posts job, in the order sent.
struct PostMessage {
    enum class Kind : std::uint8_t { Status, Written, Done, Failed };
    Kind kind = Kind::Done;
    PostStatus status;         // Status
    std::size_t platform = 0;  // Written
    std::string text;          // Written: the cleaned post; Failed: the sentence (empty: stopped)
};

struct PostsJob {
    PostStatus status;
    bool account = false;  // the AI account's route
    // The job's UI task applies messages only while this is the job shown; Stop drops the job, so
    // nothing of it lands later and the task ends at its next message.
    std::uint64_t id = 0;
};

struct PostsState {
    std::vector<std::string> posts;  // by site; five once used
    std::size_t site = 0;
    std::size_t tone = 0;
    PostQuality quality = PostQuality::Quick;
    std::optional<PostsJob> job;
    std::uint64_t job_counter = 0;
    std::optional<std::string> message;
    bool listen_first = false;
    std::optional<std::size_t> pending_sites;
    bool copied = false;
    bool panel_open = false;
    std::shared_ptr<std::atomic<bool>> stop_flag = std::make_shared<std::atomic<bool>>(false);
    ChildSlot writer_child;
    bool ai_settings_loaded = false;  // ai.json was read in this run
    // The running key check of the account section; a newer check makes an older result stale.
    bool key_checking = false;
    std::uint64_t key_check_id = 0;
    // The panel's fields, made by its first drawing.
    std::optional<gui::Entity<kit::TextInput>> text_area;
    std::optional<gui::Subscription> text_area_changes;
    std::optional<gui::Entity<kit::TextInput>> key_input;

    [[nodiscard]] bool busy() const { return job.has_value() || listen_first; }
};

// Reached through the view, which need not be whole here.
[[nodiscard]] PostsState& posts_of(Vexel& v);
[[nodiscard]] const PostsState& posts_of(const Vexel& v);

}  // namespace app
