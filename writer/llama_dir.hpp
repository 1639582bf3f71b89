#pragma once
// Where the llama.cpp libraries are found, apart from llama.cpp's own headers: the editor names the
// folder its writer program will use without building against llama.cpp.

#include <expected>
#include <filesystem>
#include <string>

namespace writer {

// The file that marks a folder as holding the llama.cpp libraries.
inline constexpr const char* llama_library_file = "libllama.v0.4.0.so";

// The folder of the libraries: WRITER_LLAMA_DIR when set; else "llama" beside the program, the
// program's own folder, or the folder the build was configured with, whichever holds the library.
// A sentence saying where it looked when none does.
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_llama_dir(const std::filesystem::path& exe_dir);

}  // namespace writer
