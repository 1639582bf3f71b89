#pragma once
// llama.cpp and ggml opened at run time from their folder, so that a missing library is told in a
// sentence instead of a loader error before the program starts. Only the functions the writer calls
// are looked up.

#include <expected>
#include <filesystem>
#include <string>

#include "llama.h"
#include "writer/llama_dir.hpp"

namespace writer {

// One X per function, packed as a list.
// clang-format off
#define WRITER_LLAMA_FUNCTIONS(X)                                                                            \
    X(llama_log_set) X(llama_backend_init) X(llama_backend_free) X(llama_model_default_params)              \
    X(llama_context_default_params) X(llama_sampler_chain_default_params) X(llama_model_load_from_file)     \
    X(llama_model_free) X(llama_init_from_model) X(llama_free) X(llama_get_memory) X(llama_memory_seq_rm)    \
    X(llama_model_get_vocab) X(llama_model_chat_template) X(llama_chat_apply_template) X(llama_tokenize)    \
    X(llama_token_to_piece) X(llama_vocab_is_eog) X(llama_batch_init) X(llama_batch_free) X(llama_decode)    \
    X(llama_sampler_chain_init) X(llama_sampler_chain_add) X(llama_sampler_init_grammar)                    \
    X(llama_sampler_init_greedy) X(llama_sampler_init_penalties) X(llama_sampler_init_top_k)                \
    X(llama_sampler_init_top_p) X(llama_sampler_init_temp) X(llama_sampler_init_dist)                       \
    X(llama_sampler_sample) X(llama_sampler_accept) X(llama_sampler_free) X(llama_vocab_n_tokens)          \
    X(llama_set_n_threads)
// clang-format on

struct LlamaLib {
#define WRITER_LLAMA_POINTER(name) decltype(&::name) name = nullptr;
    WRITER_LLAMA_FUNCTIONS(WRITER_LLAMA_POINTER)
#undef WRITER_LLAMA_POINTER
    void (*ggml_backend_load_all_from_path)(const char*) = nullptr;
};

// Opens the libraries of `dir` (kept open for the life of the process), looks the functions up and
// loads ggml's CPU back end variants from the same folder.
[[nodiscard]] std::expected<LlamaLib, std::string> open_llama_lib(const std::filesystem::path& dir);

}  // namespace writer
