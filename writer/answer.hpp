#pragma once
// Answering one request with the loaded model: prompt from the model's chat template, room check,
// prompt evaluation (grammar requests reuse what the previous prompt left in the context), the
// sampler chain, generation written in whole UTF-8 characters, the timing line and the end marker.

#include <cstdint>
#include <cstdio>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "writer/llama_lib.hpp"
#include "writer/request.hpp"

namespace writer {

inline constexpr std::string_view end_marker = "<<<END>>>";
inline constexpr std::string_view ready_marker = "<<<READY>>>";
inline constexpr std::string_view error_marker = "<<<ERROR>>>";

// The loaded model shared by every request.
struct Model {
    const LlamaLib* lib = nullptr;
    llama_model* model = nullptr;
    std::string chat_template;
};

// What one request leaves for the next: a context and the prompt last evaluated in it.
struct PromptCache {
    llama_context* context = nullptr;
    std::vector<llama_token> tokens;
    void clear(const LlamaLib& lib) noexcept;
};

struct AnswerIo {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Moves the whole UTF-8 characters at the front of `pending` to `out`. An unfinished character at the
// end stays pending until its last byte arrives; a byte that can never be part of a character is
// dropped, so that one stray byte does not hold back everything after it.
void take_whole_characters(std::string& pending, std::string& out);

// Writes the answer and the end marker, or returns the failure text (answer text already written
// stays; no end marker then).
[[nodiscard]] std::expected<void, std::string> answer_request(const Request& request, std::uint32_t context_size,
                                                              std::int32_t threads, const Model& model,
                                                              PromptCache& cache, const AnswerIo& io);

// The log callback of llama.cpp and ggml: nothing is printed; the first error since the last
// take_llama_error is kept so that a failure can name llama.cpp's reason.
void keep_llama_log(ggml_log_level level, const char* text, void* user);
// That error message, trimmed; empty when none.
[[nodiscard]] std::string take_llama_error();

}  // namespace writer
