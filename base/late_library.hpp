#pragma once
// Libraries that only some features use are opened the first time one of them runs, not linked: a
// linked library and everything it names load, relocate and take memory at every start. Each is
// opened local (its symbols serve only the pointers taken from it) and kept open for the life of
// the process.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace base {

struct LateLibrary {
    void* handle = nullptr;
    std::string path;  // as the loader resolved it
};

// Opens `file`: a name the loader searches for (libcurl.so.4) or a path. The error is the loader's
// own text, naming the file.
[[nodiscard]] std::expected<LateLibrary, std::string> open_late_library(const std::string& file);

// The address of `name` in `library`, or null.
[[nodiscard]] void* late_symbol(const LateLibrary& library, const char* name);

// Where one of the program's own modules (a feature's code built apart with the libraries it
// needs) is: beside the program, else in the build folder it was built in (`built_dir`).
[[nodiscard]] std::filesystem::path module_file(std::string_view file, std::string_view built_dir);

// A group of libraries that the program links as functions of their names (cmake/late_imports.cmake):
// the first call of one opens them all, in order, and binds that function. Laid out by the build.
struct LateImports {
    void** slots;                // where each function jumps
    const char* const* names;    // each function's name
    const unsigned char* owner;  // the library each is looked up in
    const char* const* files;    // the libraries, as the loader searches for them
    std::size_t count;
    std::size_t file_count;
};

// Opens `group`'s libraries once; later calls answer the same. The error is the loader's own text.
// A feature asks this before its first call, to tell a missing library in a sentence of its own:
// a call that finds a library missing ends the program, as the loader would have at start.
[[nodiscard]] const std::expected<void, std::string>& open_late_imports(const LateImports& group);

}  // namespace base
