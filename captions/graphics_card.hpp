#pragma once
// Whether this computer has a graphics card the speech engine can listen on.

namespace captions {

// The speech engine is opened once to ask (in the editor too, where only this is asked of it); false
// when it cannot be opened. Listening uses a card only when this and gpu_in_use() hold.
[[nodiscard]] bool graphics_card_found();

}  // namespace captions
