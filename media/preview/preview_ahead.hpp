#pragma once
// One layer's pictures converted ahead of the playhead during playback, so that a request that comes
// late (the window's thread lost its core for a while) or that comes while the decoder itself is
// held up is answered at once with the right picture instead of after a decode. In time order: the
// picture shown now first, then the ones following it, each at the layer's convert size (small
// pictures only, no decoded frames). A request outside them (a jump, a scrub, a decoder behind the
// playhead) empties the queue.
#include "media/frame.hpp"
#include "media/preview/preview_draw.hpp"
#include "media/scale.hpp"
#include "media/video_reader.hpp"

#include <cstddef>
#include <deque>
#include <optional>

namespace media {

// Pictures kept past the one shown: at least kPicturesAhead, more while they are small (up to
// kAheadBytes together, at most kMostPicturesAhead). On a loaded machine the decoder now and then
// loses its cores for 100-300 ms; a stage-sized picture of a tall clip is about 0.6 MB.
inline constexpr std::size_t kPicturesAhead = 3;
inline constexpr std::size_t kMostPicturesAhead = 8;
inline constexpr std::size_t kAheadBytes = std::size_t(8) << 20;

// How many pictures of `size` are kept ahead.
[[nodiscard]] std::size_t pictures_ahead_of(FrameSize size);
// Below how many pictures ahead a full queue of pictures of `size` is filled again: half of them,
// and never fewer than kPicturesAhead. Filled one picture per picture shown, the decoder started
// cold each time (the window's thread had its caches meanwhile); filled in runs, the decoding of
// the clip cost about a tenth less.
[[nodiscard]] std::size_t pictures_ahead_refill_below(FrameSize size);

struct AheadPicture {
    double until = 0.0;  // the next frame's time in the source (infinity after the file's last)
    PreviewSourceSize size;
    BgraFrame frame;          // frame.time: this frame's time in the source
    bool handed_out = false;  // its bytes went to the caller, who keeps the picture
};

// How `take` hands an exact picture out: copied (it is kept for another request), its bytes
// themselves (the caller keeps the picture, so the queue need not), or its time alone (the caller
// holds that picture already). A picture that must be resized is always copied from the one kept.
enum class AheadHand { copy, bytes, time_only };

// A picture handed out: exact when converted at the size asked for (else resized from another).
struct AheadTaken {
    BgraFrame frame;
    bool exact = true;
    std::optional<double> until;  // the next frame's time, when the picture came from the queue
};

class AheadPictures {
public:
    // The picture shown at source time `t` for a layer converted at `size`, pictures before it
    // dropped. None when no picture holds `t`: the queue is emptied and the caller decodes. A picture
    // at another size is handed out resized while `playing` (the next ones come at the new size); at
    // rest the queue is emptied instead, so a paused stage always shows the exact picture. A picture
    // whose bytes were handed out is held for `time_only` alone; asked for otherwise, the queue is
    // emptied as for one it does not hold.
    [[nodiscard]] std::optional<AheadTaken> take(double t, const PreviewSourceSize& size, bool playing,
                                                 AheadHand hand = AheadHand::copy);
    // The time of the frame `take` would hand out for `t` (any size), without changing anything.
    [[nodiscard]] std::optional<double> frame_time_at(double t) const;

    // The queue starts again at a picture converted for the playhead from the reader's held frame
    // (nothing is kept when the reader holds another frame).
    void restart(const VideoReader& reader, const BgraFrame& frame, const PreviewSourceSize& size);
    // Converts the frame after the last one held, from `reader` moved on by one frame, at the size
    // last asked for. False when the queue is full or empty, at the end of the file, when the reader
    // stands past that frame (another user moved it: it is never sent back) or when nothing came;
    // after such a failure it does nothing until the next take or restart.
    bool extend(VideoReader& reader, FrameScaler& scaler);
    // Whether extend may add a picture: while the queue is being filled up, and once it was full,
    // only after it fell below pictures_ahead_refill_below.
    [[nodiscard]] bool can_extend() const {
        return !pictures_.empty() && !stalled_ && ahead() < pictures_ahead_of(wanted_.size) &&
               (filling_ || ahead() < pictures_ahead_refill_below(wanted_.size));
    }

    void clear() { pictures_.clear(); }
    [[nodiscard]] bool empty() const { return pictures_.empty(); }
    // Pictures held past the one shown now.
    [[nodiscard]] std::size_t ahead() const { return pictures_.empty() ? 0 : pictures_.size() - 1; }
    [[nodiscard]] const std::deque<AheadPicture>& pictures() const { return pictures_; }

private:
    std::deque<AheadPicture> pictures_;
    PreviewSourceSize wanted_;
    bool stalled_ = false;
    bool filling_ = true;  // not full since it started or last fell below the refill mark
};

}  // namespace media
