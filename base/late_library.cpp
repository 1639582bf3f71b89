#include "base/late_library.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "base/pool.hpp"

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

namespace {

struct OpenedImports {
    std::vector<LateLibrary> libraries;
    std::expected<void, std::string> result;
};

struct ImportsOpened {
    std::mutex mutex;
    std::map<const LateImports*, OpenedImports> groups;
};

// Never destroyed: a function bound late may be called for the first time by a static object's destructor
// as the program ends, after the statics of this file would have gone.
ImportsOpened& imports_opened() {
    static ImportsOpened* opened = new ImportsOpened;
    return *opened;
}

const OpenedImports& opened_imports(const LateImports& group) {
    ImportsOpened& opened = imports_opened();
    std::lock_guard lock(opened.mutex);
    auto [it, added] = opened.groups.try_emplace(&group);
    if (added) {
        // Parallel work (a project being read beside this) then never waits for the group's loading.
        ready_pool();
        for (std::size_t i = 0; i < group.file_count; ++i) {
            auto library = open_late_library(group.files[i]);
            if (!library) {
                it->second.result = std::unexpected(std::move(library.error()));
                break;
            }
            it->second.libraries.push_back(*library);
        }
    }
    return it->second;
}

}  // namespace

const std::expected<void, std::string>& open_late_imports(const LateImports& group) {
    return opened_imports(group).result;
}

}  // namespace base

// Called by a function of the group on its first call: the address to go on to, also written to
// its slot so that later calls jump there at once.
extern "C" void* korvane_late_bind(const base::LateImports* group, std::size_t index) {
    const base::OpenedImports& opened = base::opened_imports(*group);
    void* function = nullptr;
    if (opened.result) function = base::late_symbol(opened.libraries[group->owner[index]], group->names[index]);
    if (function == nullptr) {
        const std::string why =
            opened.result ? std::string(group->names[index]) + " is missing from " + group->files[group->owner[index]]
                          : opened.result.error();
        std::fprintf(stderr, "Korvane: a library it needs could not be opened (%s), so it has to close.\n",
                     why.c_str());
        std::abort();
    }
    __atomic_store_n(&group->slots[index], function, __ATOMIC_RELEASE);
    return function;
}
