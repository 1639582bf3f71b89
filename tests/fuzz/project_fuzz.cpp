// Reads any bytes as a project document. Whatever reads must write and read back to the same
// project, and writing that again must give the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/project.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = core::project_from_json(text);
    if (!first) return 0;
    const std::string written = core::project_to_json(*first);
    auto second = core::project_from_json(written);
    if (!second) {
        std::fprintf(stderr, "written project does not read back: %s\n", second.error().c_str());
        std::abort();
    }
    if (!(*second == *first)) {
        std::fprintf(stderr, "project changed through write and read\n");
        std::abort();
    }
    if (core::project_to_json(*second) != written) {
        std::fprintf(stderr, "second write differs from the first\n");
        std::abort();
    }
    if (core::project_to_compact_json(*second).empty()) std::abort();
    return 0;
}
