#pragma once
// What the view's services answer (the time now, the editor's store) and the hook every view is made
// with, with the view and the services only named: a file that asks the time need not see gui's app.
#include <cstdint>
#include <string>
#include <utility>

namespace gui {
template <class T>
class Context;
}

namespace app {

struct Vexel;
struct ProjectStore;  // app/shell/store.hpp

// The time now as the view's clock gives it (a test's fake, or the real one).
[[nodiscard]] std::string now_iso8601_of(const Vexel& v);
[[nodiscard]] std::pair<std::uint16_t, std::uint16_t> local_hour_minute_of(const Vexel& v);

// The store the editor keeps for the whole run: the folder of project_store_dir.
[[nodiscard]] ProjectStore editor_project_store();

// From now on, after every change of the view, closes the file windows whose window of the editor
// has closed (AskedFileWindow). Every view is made with it, a test's too.
void close_file_windows_with_their_windows(Vexel& v, gui::Context<Vexel>& cx);

}  // namespace app
