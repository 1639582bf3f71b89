#pragma once
// The streaming runtime of the voice clean-up network and its per-hop step.
#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dfnet/graph.hpp"
#include "dfnet/ort.hpp"
#include "dfnet/params.hpp"
#include "dfnet/spectral.hpp"

namespace dfnet {

enum class MaskReduction : std::uint8_t { None = 0, Max = 1, Mean = 2 };

struct DfnetOptions {
    std::uint64_t channels = 1;
    float post_filter_strength = 0.02f;
    float atten_limit_db = 100.0f;
    float min_lsnr_db = -15.0f;
    float max_lsnr_erb_db = 35.0f;
    float max_lsnr_df_db = 35.0f;
    MaskReduction reduce_mask = MaskReduction::Mean;
    bool use_post_filter = false;
};

// One graph turned into a one-frame-per-call plan, with its state carried between calls.
struct StreamingPlan {
    Session session;
    std::vector<std::string> inputs;   // the caller's inputs, in order
    std::vector<std::string> outputs;  // the caller's outputs, in order
    std::vector<StateSpec> states;
    std::vector<Tensor> state_values;

    [[nodiscard]] static std::expected<StreamingPlan, std::string> build(Graph graph, std::vector<std::string> inputs,
                                                                         std::vector<std::string> outputs);
    [[nodiscard]] std::expected<std::vector<Tensor>, std::string> run(const std::vector<const Tensor*>& in);
};

struct NetworkOutput {
    std::optional<Tensor> gains;  // [channels or 1, nb_erb]
    float lsnr = 0;
    std::optional<Tensor> coefs;  // [channels, nb_df, df_order, 2]
};

class DfnetModel {
public:
    Tensor erb_feat;   // [channels, 1, 1, nb_erb]
    Tensor spec_feat;  // [channels, 1, nb_df, 2]
    StreamingPlan encoder;
    StreamingPlan erb_decoder;
    StreamingPlan df_decoder;
    std::vector<SpectralState> channel_states;
    Tensor frame_spec;  // [channels, 1, 1, freq_bins, 2]
    std::deque<Tensor> pending_spectra;
    std::deque<Tensor> noisy_spectra;
    std::optional<float> atten_limit;
    std::uint64_t lookahead = 0, conv_lookahead = 0, sr = 0, fft_size = 0, hop_size = 0, nb_erb = 0,
                  min_nb_erb_freqs = 0, nb_df = 0, df_order = 0, channels = 1, freq_bins = 0;
    float post_filter_strength = 0, min_lsnr_db = 0, max_lsnr_erb_db = 0, max_lsnr_df_db = 0, norm_alpha = 0;
    bool use_post_filter = false;

    [[nodiscard]] static std::expected<DfnetModel, Failure> create(DfnetParams params, const DfnetOptions& options);
    [[nodiscard]] std::expected<void, Failure> reset();
    // noisy and output are [channels, hop_size], row after row.
    [[nodiscard]] std::expected<float, Failure> process_frame(std::span<const float> noisy, std::span<float> output);
    [[nodiscard]] std::expected<NetworkOutput, Failure> run_networks();
};

// One hop of one channel: `hop_size` samples in, `hop_size` samples out; gives the frame's
// local SNR estimate in dB.
[[nodiscard]] std::expected<float, Failure> process_hop(DfnetModel& model, std::span<const float> noisy,
                                                        std::span<float> output);

}  // namespace dfnet
