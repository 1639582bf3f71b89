#pragma once
// The writer program's rating of the best moment candidates: one request per candidate, all written
// at once to one start of the writer (its one-shot form: the model path as the only argument, the
// requests as one JSON array on standard input), each answer read as it ends and folded into its
// candidate on the UI thread; at the end the list is picked again from the combined scores.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "app/vexel/writer/writer_models.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "core/json.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view simpler_score_text = "These are picked by a simpler score instead.";

// {"system", "user", "max_tokens": 48, "seed"} for one candidate's words.
[[nodiscard]] core::JsonObject moments_prompt(std::string_view text, std::uint32_t seed);

struct MomentsRequest {
    std::size_t index = 0;  // the candidate's place in the job's list
    core::JsonObject request;
};

// Starts the "moments" job over the best forty of `candidates` when the writer program is there and
// Quick look is off; false (nothing started) otherwise. The model is the writer row the posts'
// quality picks (posts_writer_model); a job whose model is not in the models folder yet starts in
// the Downloading phase and fetches it first.
bool start_moments_writer(Vexel& v, std::vector<Moment> candidates);
// The thread body: the model row's file into `folder` when it is missing (Downloading progress), then
// one run of the writer over all requests; progress before each answer, an answer message as each
// ends, then exactly one done or failed (empty when it was stopped).
void run_moments_job(std::vector<MomentsRequest> requests, std::filesystem::path program, WriterModel model,
                     std::filesystem::path folder, base::Sender<MomentsJobMessage> tx,
                     std::shared_ptr<std::atomic<bool>> cancel, ChildSlot slot);
// One message on the UI thread; `candidates` is the job's own list.
void apply_moments_message(Vexel& v, std::vector<Moment>& candidates, const MomentsJobMessage& message);

}  // namespace app
