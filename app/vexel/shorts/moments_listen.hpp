#pragma once
// Listening closely to the ticked moments before their Shorts are made. A long video found without
// words is heard once with the fast model; its ticked moments are heard again with the person's own
// speech model and language on the "moments-listen" thread, and the words heard replace the quick
// ones in the open project's transcript before the Shorts are made or exported. The words are kept
// aside until the whole listening is done, so a stop or a failure leaves the open project as it was.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/vexel/shorts/shorts_export.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "base/channel.hpp"
#include "captions/model.hpp"
#include "captions/words.hpp"

namespace app {

struct Vexel;

// One stretch of a file to hear again: the asset, its file and the stretch in the file's own seconds.
struct ListenPiece {
    std::string asset;
    std::filesystem::path path;
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const ListenPiece&, const ListenPiece&) = default;
};

// What the listening's window task keeps: the moments being heard, the language stored with the
// words, where the Shorts go afterwards (none: saved as projects) and the words heard so far.
struct MomentsListenRun {
    std::vector<Moment> moments;
    std::optional<std::string> language;
    std::optional<std::filesystem::path> folder;
    std::vector<MomentsWordsMsg> heard;
};

// The words of the first quick listen stand when the better model is not downloaded.
[[nodiscard]] std::string rough_words_kept_text(const std::string& kind, std::uint32_t size_mb);

// The project was heard with the fast model only, some ticked moment was not heard again yet, and
// the chosen model is not that fast one.
[[nodiscard]] bool moments_need_close_listen(const Vexel& v);
// The stretches to hear for `moments`: one per moment and audible media clip under it, in moment
// order, then clip order; muted and reversed clips give none.
[[nodiscard]] std::vector<ListenPiece> moment_listen_pieces(const core::Project& project,
                                                            std::span<const Moment> moments);
// Starts the "moments-listen" job over the ticked moments not heard yet; with a folder the Shorts
// are exported into it afterwards, without one they are saved as projects. A large model missing
// asks first ("Download now?").
void listen_for_moments(Vexel& v, std::optional<std::filesystem::path> folder);
// "Not now" to that question: the Shorts are made with the words already there, and the window says so.
void make_shorts_with_rough_words(Vexel& v, std::optional<std::filesystem::path> folder, const std::string& kind,
                                  std::uint32_t size_mb);
// What "Download now" and "Not now" do for the ticked moments' hearing that asked for its speech model.
[[nodiscard]] DownloadFollowUp moments_listen_download_follow_up();

// The words of one piece heard on its own clock: moved by `offset` and kept when their midpoint lies
// in [lower, upper). Order is kept.
[[nodiscard]] std::vector<core::TranscriptWord> place_piece_words(std::span<const captions::SpeechWord> words,
                                                                  double offset, double lower, double upper);
// The asset's words whose midpoint lies in [from, to) are replaced by `heard`, sorted by start; the
// record keeps what it said about the model and the part of the file heard.
void merge_heard_words(core::Project& project, const MomentsWordsMsg& heard,
                       const std::optional<std::string>& language);

// The thread body: a progress message before each piece, the words of each piece, then exactly one
// done or failed (empty text: stopped).
void moments_listen_job(std::vector<ListenPiece> pieces, captions::SpeechModel model,
                        std::optional<std::string> language, base::Sender<MomentsJobMessage> tx,
                        std::shared_ptr<std::atomic<bool>> cancel);
// One message of the listening on the UI thread: done stores the words heard, marks the moments as
// heard and goes on with the Shorts; failed drops them and says why.
void apply_moments_listen_message(Vexel& v, MomentsListenRun& run, const MomentsJobMessage& message);

}  // namespace app
