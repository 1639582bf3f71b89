#pragma once
// "Show me →" of the help overlay's cards: the overlay closes and the editor goes where the card's
// target says. UI thread.
#include <cstdint>

namespace app {

struct Vexel;

// 0 (and any target above 11): Home. 1 to 7: the side panel on Media, Captions, Text, Words, Audio,
// Stickers or Shapes & diagrams (a library sound keeps playing only for Audio). 8: Advanced. 9: the
// export panel. 10: Home's templates. 11: Home's brand kit. Targets 1 to 9 need an open project;
// without one the status line says to open one first.
void show_me(Vexel& v, std::uint8_t target);

}  // namespace app
