#include "app/tests/main_frame_support.hpp"

#include <string>

#include "app/qa/qa.hpp"

namespace frame_test {

bool MainFrame::probe(const std::string& name) { return app::qa_probe_snapshot().contains(name); }

}  // namespace frame_test
