#pragma once
// What the root view keeps of a project being opened: a large document is read, parsed and checked
// off the UI thread, so the window keeps drawing and says what it is opening meanwhile.
#include <atomic>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Vexel;

struct OpeningState {
    // Raised by every open, by its Cancel and by every project put into the editor: an open whose
    // document arrives after that is dropped, so the newest choice of the person wins.
    std::uint64_t generation = 0;
    std::optional<std::string> name;      // shown while an open runs; none: nothing is opening
    std::optional<std::string> store_id;  // the Home card being opened, when it came from Home
    // Set once the running open is dropped (Cancel, a newer open, another project put in): its reader
    // then writes nothing.
    std::shared_ptr<std::atomic<bool>> dropped;
    // Paths the launch handed over whose open has not ended yet (open_files_task).
    std::size_t handed_over = 0;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] OpeningState& opening_of(Vexel& v);
[[nodiscard]] const OpeningState& opening_of(const Vexel& v);

}  // namespace app
