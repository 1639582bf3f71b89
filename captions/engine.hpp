#pragma once
// whisper.cpp opened at run time. The prebuilt library holds whisper and ggml; it is opened with
// RTLD_LAZY | RTLD_LOCAL so that its own copy of ggml never meets another one in the process.
// Internal to the captions library: callers use the speech functions, never these pointers.

#include <expected>
#include <string>

#include <whisper.h>

namespace captions::engine {

struct WhisperApi {
    decltype(&::whisper_context_default_params) context_default_params;
    decltype(&::whisper_init_from_file_with_params_no_state) init_from_file_no_state;
    decltype(&::whisper_free) free;
    decltype(&::whisper_init_state) init_state;
    decltype(&::whisper_free_state) free_state;
    decltype(&::whisper_full_default_params) full_default_params;
    decltype(&::whisper_full_with_state) full_with_state;
    decltype(&::whisper_full_n_segments_from_state) n_segments;
    decltype(&::whisper_full_get_segment_text_from_state) segment_text;
    decltype(&::whisper_full_get_segment_t0_from_state) segment_t0;
    decltype(&::whisper_full_get_segment_t1_from_state) segment_t1;
    decltype(&::whisper_full_get_segment_no_speech_prob_from_state) segment_no_speech_prob;
    decltype(&::whisper_full_lang_id_from_state) lang_id;
    decltype(&::whisper_lang_str) lang_str;
    decltype(&::whisper_lang_max_id) lang_max_id;
    decltype(&::whisper_pcm_to_mel_with_state) pcm_to_mel;
    decltype(&::whisper_lang_auto_detect_with_state) lang_auto_detect;
    decltype(&::whisper_vad_default_context_params) vad_default_context_params;
    decltype(&::whisper_vad_default_params) vad_default_params;
    decltype(&::whisper_vad_init_from_file_with_params) vad_init;
    decltype(&::whisper_vad_segments_from_samples) vad_segments;
    decltype(&::whisper_vad_segments_n_segments) vad_n_segments;
    decltype(&::whisper_vad_segments_get_segment_t0) vad_t0;
    decltype(&::whisper_vad_segments_get_segment_t1) vad_t1;
    decltype(&::whisper_vad_free_segments) vad_free_segments;
    decltype(&::whisper_vad_free) vad_free;
    // Whether ggml offers a graphics-card device at all (a processor-only build never does).
    bool has_gpu_device = false;
    // The file that was opened, as the loader resolved it.
    std::string library;
};

// The opened library, opened once per process with the engine's log output silenced. The library
// is VEXEL_WHISPER_LIB when set, else "whisper.node" beside the program, else the build's copy.
[[nodiscard]] std::expected<const WhisperApi*, std::string> whisper();

// Told once, when the first call above has opened the library or failed to.
void set_open_report(void (*report)(const std::string& line));

}  // namespace captions::engine
