#include "base/late_library.hpp"

#include <dlfcn.h>
#include <link.h>

#include <system_error>

namespace base {

std::expected<LateLibrary, std::string> open_late_library(const std::string& file) {
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        std::string text = why ? why : "cannot be opened";
        // glibc starts its text with the file; keep one copy of it.
        if (text.find(file) == std::string::npos) text = file + ": " + text;
        return std::unexpected(std::move(text));
    }
    LateLibrary library{handle, file};
    if (link_map* map = nullptr; ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        library.path = map->l_name;
    return library;
}

void* late_symbol(const LateLibrary& library, const char* name) {
    return library.handle ? ::dlsym(library.handle, name) : nullptr;
}

std::filesystem::path module_file(std::string_view file, std::string_view built_dir) {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = program.parent_path() / file;
        if (std::filesystem::exists(beside, ec)) return beside;
    }
    return std::filesystem::path(built_dir) / file;
}

}  // namespace base
