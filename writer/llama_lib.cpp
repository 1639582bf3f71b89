/*
 * Settles which folder holds the llama.cpp libraries and turns it into a table of callable
 * functions. find_llama_dir only checks for the library file on disk; open_llama_lib then opens
 * both libraries of the folder it is given and resolves the listed functions by name. Both hand
 * failure back as a sentence, so the caller decides how to report it.
 */
#include "writer/llama_lib.hpp"

#include <cstdlib>
#include <system_error>

#include <dlfcn.h>

#ifndef WRITER_LLAMA_DEFAULT_DIR
#define WRITER_LLAMA_DEFAULT_DIR ""
#endif

namespace writer {

namespace {

bool holds_library(const std::filesystem::path& dir) {
    std::error_code ec;
    // An empty path joined with the file name would be looked up in the working directory, so it
    // is refused first. With ec, a file system error counts as "not here" instead of throwing.
    return !dir.empty() && std::filesystem::is_regular_file(dir / llama_library_file, ec);
}

}  // namespace

std::expected<std::filesystem::path, std::string> find_llama_dir(const std::filesystem::path& exe_dir) {
    // A non-empty variable decides alone: a wrong folder is an error, with no fall back to the
    // candidates below.
    if (const char* env = std::getenv("WRITER_LLAMA_DIR"); env && *env) {
        if (holds_library(env)) return std::filesystem::path(env);
        return std::unexpected("the llama.cpp libraries are missing: WRITER_LLAMA_DIR names " + std::string(env) +
                               ", which holds no " + llama_library_file);
    }
    const std::filesystem::path candidates[] = {exe_dir / "llama", exe_dir,
                                                std::filesystem::path(WRITER_LLAMA_DEFAULT_DIR)};
    for (const auto& dir : candidates)
        if (holds_library(dir)) return dir;
    return std::unexpected("the llama.cpp libraries are missing: put " + std::string(llama_library_file) +
                           " and its ggml libraries in " + (exe_dir / "llama").string() +
                           " or name their folder in WRITER_LLAMA_DIR");
}

std::expected<LlamaLib, std::string> open_llama_lib(const std::filesystem::path& dir) {
    // libllama finds libggml beside itself through its own run path.
    void* llama = dlopen((dir / llama_library_file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!llama) return std::unexpected("couldn't open the llama.cpp library: " + std::string(dlerror()));
    void* ggml = dlopen((dir / "libggml.v0.4.0.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!ggml) return std::unexpected("couldn't open the ggml library: " + std::string(dlerror()));
    LlamaLib lib;
    // Holds the first name that did not resolve; later lookups go on without replacing it.
    const char* missing = nullptr;
#define WRITER_LLAMA_LOOKUP(name)                                        \
    lib.name = reinterpret_cast<decltype(&::name)>(dlsym(llama, #name)); \
    if (!lib.name && !missing) missing = #name;
    WRITER_LLAMA_FUNCTIONS(WRITER_LLAMA_LOOKUP)
#undef WRITER_LLAMA_LOOKUP
    lib.ggml_backend_load_all_from_path =
        reinterpret_cast<void (*)(const char*)>(dlsym(ggml, "ggml_backend_load_all_from_path"));
    if (!lib.ggml_backend_load_all_from_path && !missing) missing = "ggml_backend_load_all_from_path";
    if (missing) return std::unexpected("the llama.cpp library lacks " + std::string(missing));
    return lib;
}

}  // namespace writer
