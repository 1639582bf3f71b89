/*
 * Builds the three networks of the voice clean-up model from ONNX graphs and runs them one hop at
 * a time. DfnetModel::create shapes each graph, wraps it in a StreamingPlan with its own session,
 * and ends in reset, which fills the frame queues with zeros. process_frame turns a hop into a
 * spectrum, queues it, gets gains and filter taps from run_networks, applies them to older queued
 * frames and synthesises the result. Queues, channel states and the plans' state values carry over
 * between calls, so the hops of a stream must arrive in order and one model serves one stream.
 */
#include "dfnet/model.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>

namespace dfnet {

namespace {

// Unwraps a configuration value or passes its failure on.
#define DFNET_TRY(var, expr)                               \
    auto var##_r = (expr);                                 \
    if (!var##_r) return std::unexpected(var##_r.error()); \
    auto var = *var##_r

Failure model_error(const std::string& s) { return Failure{s}; }

// Views the floats as interleaved real and imaginary pairs without copying, so four floats give
// two bins. The view holds only while the tensor's data is neither resized nor replaced.
std::span<Complex> model_complex(Tensor& t) { return {reinterpret_cast<Complex*>(t.data.data()), t.data.size() / 2}; }

void model_log_shapes(const char* head, const std::vector<InputSpec>& specs) {
    // Leaves before any text is built, so the shapes cost nothing when debug logging is off.
    if (!log_enabled(LogLevel::Debug)) return;
    std::string text = head;
    for (const auto& s : specs) {
        text += "\n" + s.name + " [";
        for (std::size_t i = 0; i < s.dims.size(); ++i) {
            if (i) text += ", ";
            // The frame axis has no fixed length yet and prints as S, giving lines such as
            // "feat_erb [1, 1, S, 32]".
            text += std::holds_alternative<FrameAxis>(s.dims[i]) ? std::string("S")
                                                                 : std::to_string(std::get<std::int64_t>(s.dims[i]));
        }
        text += "]";
    }
    log_record(LogLevel::Debug, text);
}

// The encoder's graph, its inputs shaped by the configuration, named and made streaming.
std::expected<Graph, Failure> encoder_graph(const DfnetParams& params, const IniDocument& cfg, std::int64_t ch,
                                            const std::vector<std::string>& enc_out) {
    const FrameAxis S;
    log_record(LogLevel::Debug, "Start init encoder.");
    auto enc = Graph::parse(params.enc_onnx);
    if (!enc) return std::unexpected(model_error(enc.error()));
    // DFNET_TRY declares both the named variable and a companion ending in _r in this scope, and
    // returns from the function when the key cannot be read.
    DFNET_TRY(nb_erb, config_unsigned(cfg, "df", "nb_erb"));
    DFNET_TRY(nb_df, config_unsigned(cfg, "df", "nb_df"));
    const auto erb = static_cast<std::int64_t>(nb_erb), df = static_cast<std::int64_t>(nb_df);
    // Specs are matched to the graph's inputs by position, so this order has to follow the graph's
    // own. Both inputs have the layout channels, features, frames, bands; feat_spec has two
    // features, the real and the imaginary part.
    std::vector<InputSpec> enc_in = {{"feat_erb", {ch, 1, S, erb}}, {"feat_spec", {ch, 2, S, df}}};
    model_log_shapes("Encoder input: ", enc_in);
    // The order of these calls matters: declare_inputs marks the frame axis that to_streaming
    // looks for, and the outputs get their names while they are still the graph's only ones,
    // before the states add theirs.
    if (auto r = enc->declare_inputs(enc_in); !r) return std::unexpected(model_error(r.error()));
    if (auto r = enc->name_outputs(enc_out); !r) return std::unexpected(model_error(r.error()));
    if (auto r = enc->to_streaming(); !r) return std::unexpected(model_error(r.error()));
    log_record(LogLevel::Info, "Init encoder");
    return std::move(*enc);
}

// The ERB decoder's graph, its mask reduced over the channels as asked; `mask_out` names the mask.
std::expected<Graph, Failure> erb_decoder_graph(const DfnetParams& params, const IniDocument& cfg,
                                                const DfnetOptions& options, std::int64_t ch, std::string& mask_out) {
    const FrameAxis S;
    log_record(LogLevel::Debug, "Start init ERB decoder.");
    auto erb_dec = Graph::parse(params.erb_dec_onnx);
    if (!erb_dec) return std::unexpected(model_error(erb_dec.error()));
    DFNET_TRY(nb_erb2, config_unsigned(cfg, "df", "nb_erb"));
    DFNET_TRY(conv_ch_u, config_unsigned(cfg, "deepfilternet", "conv_ch"));
    const auto erb2 = static_cast<std::int64_t>(nb_erb2), conv_ch = static_cast<std::int64_t>(conv_ch_u);
    // The widths follow from the configuration. With conv_ch 64 and nb_erb 32, emb has 64 * 32 / 4
    // = 512 values a frame, e3 and e2 have 8 bands, e1 has 16 and e0 has 32.
    std::vector<InputSpec> erb_in = {{"emb", {ch, S, conv_ch * erb2 / 4}},
                                     {"e3", {ch, conv_ch, S, erb2 / 4}},
                                     {"e2", {ch, conv_ch, S, erb2 / 4}},
                                     {"e1", {ch, conv_ch, S, erb2 / 2}},
                                     {"e0", {ch, conv_ch, S, erb2}}};
    model_log_shapes("ERB decoder input: ", erb_in);
    if (auto r = erb_dec->declare_inputs(erb_in); !r) return std::unexpected(model_error(r.error()));
    if (auto r = erb_dec->to_streaming(); !r) return std::unexpected(model_error(r.error()));
    log_record(LogLevel::Info, "Init ERB decoder");
    if (erb_dec->output_count() == 0) return std::unexpected(Failure{"The ERB decoder has no outputs.", true});
    // The mask is whatever the graph lists as its first output, under the name it already has.
    // Streaming appends its state outputs behind the existing ones, so index 0 still means the
    // same tensor here.
    mask_out = erb_dec->output_name(0);
    // A reduction runs over the channel axis and leaves a single row of gains, which process_frame
    // applies to every channel. Without one, each channel keeps its own row.
    switch (options.reduce_mask) {
    case MaskReduction::None: break;
    case MaskReduction::Max:
        if (auto r = erb_dec->add_reduce("reduce_mask_max", "max", mask_out); !r)
            return std::unexpected(model_error(r.error()));
        mask_out = "reduce_mask_max";
        break;
    case MaskReduction::Mean: {
        if (auto r = erb_dec->add_reduce("reduce_mask_sum", "sum", mask_out); !r)
            return std::unexpected(model_error(r.error()));
        // The mean is built as a sum times a constant 1 / channels, so two channels give 0.5. The
        // shape of four ones lets the constant broadcast over the whole mask.
        if (auto r = erb_dec->add_constant("ch", {1, 1, 1, 1}, {1.0f / static_cast<float>(options.channels)}); !r)
            return std::unexpected(Failure{r.error(), true});
        // Both factors are named after the nodes added just above. ONNX wants a node's inputs
        // produced earlier in the list, so the product has to be added last.
        if (auto r = erb_dec->add_mul("reduce_mask_div_ch", "reduce_mask_sum", "ch"); !r)
            return std::unexpected(model_error(r.error()));
        mask_out = "reduce_mask_div_ch";
        break;
    }
    }
    // Runs after the reduction, because the name must belong to a node already in the graph, and
    // after to_streaming, because the state outputs recorded there are kept beside the mask.
    if (auto r = erb_dec->select_output(mask_out); !r) return std::unexpected(model_error(r.error()));
    return std::move(*erb_dec);
}

// The deep-filter decoder's graph, giving the filter's coefficients.
std::expected<Graph, Failure> df_decoder_graph(const DfnetParams& params, const IniDocument& cfg, std::int64_t ch) {
    const FrameAxis S;
    log_record(LogLevel::Debug, "Start init DF decoder.");
    auto df_dec = Graph::parse(params.df_dec_onnx);
    if (!df_dec) return std::unexpected(model_error(df_dec.error()));
    DFNET_TRY(nb_df3, config_unsigned(cfg, "df", "nb_df"));
    DFNET_TRY(conv_ch3, config_unsigned(cfg, "deepfilternet", "conv_ch"));
    DFNET_TRY(nb_erb3, config_unsigned(cfg, "df", "nb_erb"));
    // The width of emb is the same conv_ch * nb_erb / 4 as in the ERB decoder, since both decoders
    // read the same encoder output. c0 spans the nb_df lowest bins only.
    std::vector<InputSpec> df_in = {
        {"emb", {ch, S, static_cast<std::int64_t>(conv_ch3 * nb_erb3 / 4)}},
        {"c0", {ch, static_cast<std::int64_t>(conv_ch3), S, static_cast<std::int64_t>(nb_df3)}}};
    if (auto r = df_dec->declare_inputs(df_in); !r) return std::unexpected(model_error(r.error()));
    // The first output gets a fixed name here, so select_output and the plan in create can ask for
    // "coefs" whatever the graph called it.
    if (auto r = df_dec->name_outputs({"coefs"}); !r) return std::unexpected(model_error(r.error()));
    if (auto r = df_dec->to_streaming(); !r) return std::unexpected(model_error(r.error()));
    if (auto r = df_dec->select_output("coefs"); !r) return std::unexpected(model_error(r.error()));
    log_record(LogLevel::Info, "Init DF decoder");
    return std::move(*df_dec);
}

// The gain the attenuation limit allows the noise, none for no limit (100 dB or more).
std::optional<float> atten_limit_gain(float atten_limit_db) {
    // The sign is dropped, so -12 and 12 mean the same limit.
    const float a = std::fabs(atten_limit_db);
    if (a >= 100.0f) {
        return std::nullopt;
    } else if (a < 0.01f) {
        log_record(LogLevel::Warn, "Attenuation limit too strong. No noise reduction will be performed");
        // Exactly 1.0 is the mark process_frame tests for to skip the networks. The branch below
        // stays under it: even 0.01 dB gives about 0.9988.
        return 1.0f;
    } else {
        log_record(LogLevel::Info, fmt::format("Running with an attenuation limit of {:.0f} dB", a));
        // Decibels to an amplitude factor: 20 dB gives 10^-1 = 0.1, and 6 dB gives about 0.5.
        return std::pow(10.0f, -a / 20.0f);
    }
}

}  // namespace

std::expected<StreamingPlan, std::string> StreamingPlan::build(Graph graph, std::vector<std::string> inputs,
                                                               std::vector<std::string> outputs) {
    StreamingPlan p;
    // The serialised bytes do not carry the state list, so it is taken from the graph here; run
    // needs the names and the values below start from the initial contents.
    p.states = graph.states();
    auto session = Session::create(graph.serialize());
    if (!session) return std::unexpected(session.error());
    p.session = std::move(*session);
    p.inputs = std::move(inputs);
    p.outputs = std::move(outputs);
    // state_values runs parallel to states: entry i is the present content of states[i], and run
    // relies on the two having equal length.
    for (const auto& s : p.states) {
        Tensor t;
        t.shape = s.shape;
        t.data = s.initial;
        p.state_values.push_back(std::move(t));
    }
    return p;
}

// Runs the network for one frame. Inputs are bound by name, the states are fed in beside the
// caller's tensors, and their new values are taken out of the results before the caller sees them.
std::expected<std::vector<Tensor>, std::string> StreamingPlan::run(const std::vector<const Tensor*>& in) {
    std::map<std::string, const Tensor*> by_name;
    // Tensors beyond the known inputs are ignored. A missing one is not noticed here but in the
    // loop below, when the session asks for its name.
    for (std::size_t i = 0; i < inputs.size() && i < in.size(); ++i) by_name[inputs[i]] = in[i];
    for (std::size_t i = 0; i < states.size(); ++i) by_name[states[i].input] = &state_values[i];
    std::vector<const Tensor*> ordered;
    // The tensors have to follow the session's own input order, which need not be the caller's
    // order followed by the states.
    for (const auto& name : session.input_names()) {
        auto it = by_name.find(name);
        if (it == by_name.end()) return std::unexpected("the network asks for an unknown input " + name);
        ordered.push_back(it->second);
    }
    // The caller's outputs come first and the states after them. With seven outputs and three
    // states, results 0 to 6 are the caller's and 7 to 9 become the next state values.
    std::vector<std::string> wanted = outputs;
    for (const auto& s : states) wanted.push_back(s.output);
    auto result = session.run(ordered, wanted);
    if (!result) return std::unexpected(result.error());
    // States are replaced only after a successful run, so a failed one leaves the plan as it was
    // before the call.
    for (std::size_t i = 0; i < states.size(); ++i) state_values[i] = std::move((*result)[outputs.size() + i]);
    // Cuts the moved-from state tensors off, leaving just the outputs the caller named.
    result->resize(outputs.size());
    return result;
}

std::expected<DfnetModel, Failure> DfnetModel::create(DfnetParams params, const DfnetOptions& options) {
    try {
        const IniDocument& cfg = params.config;
        for (const char* section : {"deepfilternet", "df"})
            if (!cfg.has_section(section))
                return std::unexpected(
                    Failure{fmt::format("The model configuration lacks section {}.", section), true});
        const auto ch = static_cast<std::int64_t>(options.channels);
        DfnetModel m;

        // run_networks reads these by index, with emb at 4, c0 at 5 and lsnr at 6, so the order
        // here and the indices there have to change together.
        std::vector<std::string> enc_out = {"e0", "e1", "e2", "e3", "emb", "c0", "lsnr"};
        auto enc = encoder_graph(params, cfg, ch, enc_out);
        if (!enc) return std::unexpected(enc.error());

        std::string mask_out;
        auto erb_dec = erb_decoder_graph(params, cfg, options, ch, mask_out);
        if (!erb_dec) return std::unexpected(erb_dec.error());

        auto df_dec = df_decoder_graph(params, cfg, ch);
        if (!df_dec) return std::unexpected(df_dec.error());

        // The input names given to each plan fix the order in which run_networks must pass its
        // tensors.
        auto enc_plan = StreamingPlan::build(std::move(*enc), {"feat_erb", "feat_spec"}, enc_out);
        if (!enc_plan) return std::unexpected(model_error(enc_plan.error()));
        auto erb_plan = StreamingPlan::build(std::move(*erb_dec), {"emb", "e3", "e2", "e1", "e0"}, {mask_out});
        if (!erb_plan) return std::unexpected(model_error(erb_plan.error()));
        auto df_plan = StreamingPlan::build(std::move(*df_dec), {"emb", "c0"}, {"coefs"});
        if (!df_plan) return std::unexpected(model_error(df_plan.error()));
        m.encoder = std::move(*enc_plan);
        m.erb_decoder = std::move(*erb_plan);
        m.df_decoder = std::move(*df_plan);

        DFNET_TRY(sr, config_unsigned(cfg, "df", "sr"));
        DFNET_TRY(hop_size, config_unsigned(cfg, "df", "hop_size"));
        DFNET_TRY(fft_size, config_unsigned(cfg, "df", "fft_size"));
        DFNET_TRY(min_nb_erb_freqs, config_unsigned(cfg, "df", "min_nb_erb_freqs"));
        DFNET_TRY(nb_erb4, config_unsigned(cfg, "df", "nb_erb"));
        DFNET_TRY(nb_df4, config_unsigned(cfg, "df", "nb_df"));
        DFNET_TRY(df_order, config_unsigned_df_fallback(cfg, "df_order"));
        DFNET_TRY(conv_lookahead, config_unsigned(cfg, "deepfilternet", "conv_lookahead"));
        DFNET_TRY(df_lookahead, config_unsigned_df_fallback(cfg, "df_lookahead"));
        DFNET_TRY(norm_alpha, config_norm_alpha(cfg));

        m.atten_limit = atten_limit_gain(options.atten_limit_db);

        const std::string* model_type = cfg.find("train", "model");
        if (!cfg.has_section("train") || !model_type)
            return std::unexpected(Failure{"The model configuration lacks key model in section train.", true});
        if (*model_type == "deepfilternet2")
            return std::unexpected(
                Failure{"DeepFilterNet2 models are deprecated. Please use version v0.3.1 for these models."});
        if (*model_type != "deepfilternet3") return std::unexpected(Failure{"Unsupported model type " + *model_type});

        // The larger of the two look-aheads decides how far the output lags behind the input, and
        // it also enters the length of the noisy queue.
        m.lookahead = std::max(conv_lookahead, df_lookahead);
        log_record(LogLevel::Info, fmt::format("Running with model type {} lookahead {}", *model_type, m.lookahead));
        m.sr = sr;
        m.hop_size = hop_size;
        m.fft_size = fft_size;
        m.min_nb_erb_freqs = min_nb_erb_freqs;
        m.nb_erb = nb_erb4;
        m.nb_df = nb_df4;
        m.df_order = df_order;
        m.conv_lookahead = conv_lookahead;
        m.norm_alpha = norm_alpha;
        m.channels = options.channels;
        // The spectrum of a real signal needs only the bins from zero up to half the sample rate,
        // both included: an fft_size of 960 gives 481 bins.
        m.freq_bins = fft_size / 2 + 1;
        m.post_filter_strength = options.post_filter_strength;
        m.min_lsnr_db = options.min_lsnr_db;
        m.max_lsnr_erb_db = options.max_lsnr_erb_db;
        m.max_lsnr_df_db = options.max_lsnr_df_db;
        m.use_post_filter = options.use_post_filter;

        // One channel state is made here, and reset adds those of the remaining channels. reset
        // has to come after the assignments above, because it takes its sizes from those fields.
        SpectralState first = SpectralState::create(sr, fft_size, hop_size, nb_erb4, min_nb_erb_freqs);
        first.init_erb_norm();
        first.init_spec_norm(nb_df4);
        m.channel_states.push_back(std::move(first));
        if (auto r = m.reset(); !r) return std::unexpected(r.error());
        return m;
    } catch (const Fault& f) {
        return std::unexpected(Failure{f.what(), true});
    } catch (const std::exception& e) {
        return std::unexpected(Failure{e.what(), true});
    }
}

std::expected<void, Failure> DfnetModel::reset() {
    // The last axis holds the real and imaginary part of each bin, which is what model_complex
    // expects.
    const std::vector<std::int64_t> shape = {static_cast<std::int64_t>(channels), 1, 1,
                                             static_cast<std::int64_t>(freq_bins), 2};
    pending_spectra.clear();
    // Filling the queues with zero frames gives them their full length from the first hop, so
    // process_frame can use fixed indices. With conv_lookahead 2, lookahead 2 and df_order 5 the
    // pending queue holds 7 frames and the noisy queue 5.
    for (std::uint64_t i = 0; i < conv_lookahead + df_order; ++i) pending_spectra.push_back(Tensor::zeros(shape));
    noisy_spectra.clear();
    for (std::uint64_t i = 0; i < std::max(lookahead, df_order); ++i) noisy_spectra.push_back(Tensor::zeros(shape));
    // Adds only the states that are missing; those already present keep their contents.
    while (channel_states.size() < channels) {
        SpectralState s = SpectralState::create(sr, fft_size, hop_size, nb_erb, min_nb_erb_freqs);
        s.init_erb_norm();
        s.init_spec_norm(nb_df);
        channel_states.push_back(std::move(s));
    }
    const auto ch = static_cast<std::int64_t>(channels);
    frame_spec = Tensor::zeros(shape);
    erb_feat = Tensor::zeros({ch, 1, 1, static_cast<std::int64_t>(nb_erb)});
    spec_feat = Tensor::zeros({ch, 1, static_cast<std::int64_t>(nb_df), 2});
    return {};
}

// Turns frame_spec into features, runs the encoder, and lets its SNR estimate decide which
// decoders run. A decoder that is skipped keeps the states of its last run.
std::expected<NetworkOutput, Failure> DfnetModel::run_networks() {
    const std::size_t rows = std::min({channel_states.size(), channels});
    auto spec = model_complex(frame_spec);
    auto sfeat = model_complex(spec_feat);
    for (std::size_t c = 0; c < rows; ++c) {
        // Both feature calls receive the channel's own state together with norm_alpha, so each
        // channel has to stay with its own entry of channel_states.
        erb_features(channel_states[c], spec.subspan(c * freq_bins, freq_bins), norm_alpha,
                     std::span<float>(erb_feat.data).subspan(c * nb_erb, nb_erb));
        complex_features(channel_states[c], spec.subspan(c * freq_bins, freq_bins), nb_df, norm_alpha,
                         sfeat.subspan(c * nb_df, nb_df));
    }
    // [channels, 1, nb_df, 2] -> [channels, 2, 1, nb_df]: real parts, then imaginary parts.
    Tensor feat_spec = Tensor::zeros({static_cast<std::int64_t>(channels), 2, 1, static_cast<std::int64_t>(nb_df)});
    for (std::size_t c = 0; c < channels; ++c)
        for (std::size_t f = 0; f < nb_df; ++f) {
            // With nb_df 96, channel 1 and bin 3, the source pair sits at (96 + 3) * 2 = 198 and
            // 199; the real part goes to 2 * 96 + 3 = 195 and the imaginary part to 3 * 96 + 3 =
            // 291.
            feat_spec.data[(c * 2 + 0) * nb_df + f] = spec_feat.data[(c * nb_df + f) * 2];
            feat_spec.data[(c * 2 + 1) * nb_df + f] = spec_feat.data[(c * nb_df + f) * 2 + 1];
        }
    auto enc = encoder.run({&erb_feat, &feat_spec});
    if (!enc) return std::unexpected(Failure{enc.error()});
    if (enc->size() < 7) return std::unexpected(Failure{"The encoder gave fewer outputs than expected.", true});
    const Tensor& lsnr_t = (*enc)[6];
    // One estimate serves the whole frame, whatever the number of channels.
    if (lsnr_t.data.size() != 1) return std::unexpected(Failure{"The encoder's lsnr output does not hold one value."});
    NetworkOutput out;
    out.lsnr = lsnr_t.data[0];
    const float lsnr = out.lsnr;
    // Both bounds are inclusive. With the default limits of -15, 35 and 35, an estimate of 10 dB
    // runs both decoders, while -20 and 40 run neither.
    const bool stage1 = !(lsnr < min_lsnr_db || lsnr > max_lsnr_erb_db);
    const bool stage2 = stage1 && !(lsnr > max_lsnr_df_db);
    if (log_enabled(LogLevel::Trace))
        log_record(LogLevel::Trace,
                   fmt::format("Enhancing frame with lsnr {:5.1f} dB. Applying stage 1: {} and stage 2: {}.", lsnr,
                               stage1, stage2));
    if (stage1) {
        // Encoder outputs 4 down to 0 are emb, e3, e2, e1 and e0, the order given to the ERB
        // decoder's plan in create.
        auto g = erb_decoder.run({&(*enc)[4], &(*enc)[3], &(*enc)[2], &(*enc)[1], &(*enc)[0]});
        if (!g) return std::unexpected(Failure{g.error()});
        if (g->empty()) return std::unexpected(Failure{"The ERB decoder gave no output.", true});
        Tensor gains = std::move(g->back());
        if (gains.shape.size() != 4 || gains.shape[1] != 1 || gains.shape[2] != 1)
            return std::unexpected(Failure{"The ERB decoder's gains do not have the expected shape."});
        // Dropping the two axes of length one changes the shape alone; the data already lies row
        // after row.
        gains.shape = {gains.shape[0], gains.shape[3]};
        out.gains = std::move(gains);
    } else if (lsnr < min_lsnr_db) {
        // A frame judged to be almost pure noise gets zero gains and is silenced. One above the
        // upper limit gets no gains at all and passes unscaled.
        out.gains = Tensor::zeros({static_cast<std::int64_t>(channels), static_cast<std::int64_t>(nb_erb)});
    }
    if (stage2) {
        auto c = df_decoder.run({&(*enc)[4], &(*enc)[5]});
        if (!c) return std::unexpected(Failure{c.error()});
        if (c->empty()) return std::unexpected(Failure{"The deep-filter decoder gave no output.", true});
        Tensor coefs = std::move(c->back());
        // process_frame indexes the taps without further checks, so their number is verified here
        // before the shape is set.
        if (coefs.data.size() != channels * nb_df * df_order * 2)
            return std::unexpected(Failure{"The deep-filter taps do not have the expected shape."});
        coefs.shape = {static_cast<std::int64_t>(channels), static_cast<std::int64_t>(nb_df),
                       static_cast<std::int64_t>(df_order), 2};
        out.coefs = std::move(coefs);
    }
    return out;
}

// Takes one hop per channel and writes one hop per channel, delayed by the look-ahead. The queues
// move before the networks run, so a hop that fails there has still been taken in.
std::expected<float, Failure> DfnetModel::process_frame(std::span<const float> noisy, std::span<float> output) {
    try {
        float peak = 0.0f;
        // NaN samples are left out, so the peak reflects the remaining ones.
        for (float v : noisy)
            if (!std::isnan(v)) peak = std::max(peak, std::fabs(v));
        if (peak > 0.9999f) log_record(LogLevel::Warn, fmt::format("Possible clipping detected ({:.3f}).", peak));

        // One frame leaves and one enters per hop, which keeps both queue lengths, and with them
        // the meaning of the indices below, constant.
        if (!pending_spectra.empty()) pending_spectra.pop_front();
        if (!noisy_spectra.empty()) noisy_spectra.pop_front();
        auto spec = model_complex(frame_spec);
        const std::size_t rows = std::min({noisy.size() / hop_size, channel_states.size(), channels});
        for (std::size_t c = 0; c < rows; ++c)
            analyse_frame(noisy.subspan(c * hop_size, hop_size), spec.subspan(c * freq_bins, freq_bins),
                          channel_states[c]);
        // The queues take copies, because frame_spec is overwritten with the output frame further
        // down.
        pending_spectra.push_back(frame_spec);
        noisy_spectra.push_back(frame_spec);

        // A gain of 1.0 lets all the noise through, so the hop is copied as it came and a fixed 35
        // is returned. The spectrum has already been analysed and queued by then.
        if (atten_limit && *atten_limit == 1.0f) {
            std::copy(noisy.begin(), noisy.begin() + static_cast<std::ptrdiff_t>(std::min(noisy.size(), output.size())),
                      output.begin());
            return 35.0f;
        }
        auto net = run_networks();
        if (!net) return std::unexpected(net.error());

        if (pending_spectra.size() < df_order || df_order == 0)
            throw Fault("index out of bounds: the output queue is too short");
        // This entry is conv_lookahead frames older than the newest: with conv_lookahead 2 and
        // df_order 5 it is index 4 of 0 to 6. The gains change it in place, and since no other
        // index is read, no frame is scaled twice.
        Tensor& queued = pending_spectra[df_order - 1];
        if (net->gains) {
            if (channel_states.empty()) throw Fault("index out of bounds: no spectral state");
            const auto& widths = channel_states[0].erb_widths;
            const Tensor& g = *net->gains;
            const std::size_t g_rows = static_cast<std::size_t>(g.shape[0]);
            const std::size_t g_bands = static_cast<std::size_t>(g.shape[1]);
            // One row serves all channels; otherwise there must be a row for each.
            if (g_rows < channels && g_rows != 1) throw Fault("the gains have fewer rows than the frame");
            auto q = model_complex(queued);
            for (std::size_t c = 0; c < channels; ++c) {
                const float* row = g.data.data() + (g_rows == 1 ? 0 : c) * g_bands;
                std::size_t first = c * freq_bins;
                // Every band covers a run of neighbouring bins that share one gain. Widths of 2, 2
                // and 5 make the bands start at bins 0, 2 and 4 of the channel. The widths must
                // not add up to more than freq_bins.
                for (std::size_t b = 0; b < std::min(widths.size(), g_bands); ++b) {
                    for (std::size_t j = 0; j < widths[b]; ++j) {
                        Complex& v = q[first + j];
                        v = Complex(v.real() * row[b], v.imag() * row[b]);
                    }
                    first += widths[b];
                }
            }
        }
        frame_spec = queued;
        // The assignment may have given frame_spec new storage, so the view is taken again.
        spec = model_complex(frame_spec);
        if (net->coefs) {
            const Tensor& taps = *net->coefs;
            for (std::size_t c = 0; c < channels; ++c)
                for (std::size_t f = 0; f < nb_df; ++f) spec[c * freq_bins + f] = Complex(0.0f, 0.0f);
            const std::size_t pairs = std::min<std::size_t>(noisy_spectra.size(), df_order);
            // Tap o belongs to noisy_spectra[o], oldest first. With df_order 5 and lookahead 2 the
            // taps reach from two frames before the output frame to two after it.
            for (std::size_t o = 0; o < pairs; ++o) {
                auto x = model_complex(noisy_spectra[o]);
                for (std::size_t c = 0; c < channels; ++c)
                    for (std::size_t f = 0; f < nb_df; ++f) {
                        // With df_order 5, channel 0, bin 2 and tap 3 the pair starts at (2 * 5 +
                        // 3) * 2 = 26.
                        const std::size_t t = ((c * nb_df + f) * df_order + o) * 2;
                        const float cr = taps.data[t], ci = taps.data[t + 1];
                        const Complex xv = x[c * freq_bins + f];
                        Complex& y = spec[c * freq_bins + f];
                        // Adds a complex product written out by parts: (1 + 2i) times (3 + 4i)
                        // adds -5 to the real and 10 to the imaginary part.
                        y = Complex(y.real() + (xv.real() * cr - xv.imag() * ci),
                                    y.imag() + (xv.real() * ci + xv.imag() * cr));
                    }
            }
        }
        // Finds the noisy frame of the same moment as the output. With lookahead 2 and df_order 5
        // this is index 2, two behind the newest. If df_order does not exceed lookahead, the
        // unsigned result wraps to a huge value and the next line raises the Fault.
        const std::size_t aligned = std::max(lookahead, df_order) - lookahead - 1;
        if (noisy_spectra.size() <= aligned) throw Fault("index out of bounds: the noisy queue is too short");
        auto noisy_frame = model_complex(noisy_spectra[aligned]);
        // Repeats the stage 1 test of run_networks, so the two conditions have to stay alike.
        // Frames that were silenced or passed through get no post filter.
        const bool stage1_passed = !(net->lsnr < min_lsnr_db || net->lsnr > max_lsnr_erb_db);
        if (use_post_filter && stage1_passed) apply_post_filter(noisy_frame, spec, post_filter_strength);
        if (atten_limit) {
            const float lim = *atten_limit;
            // Blends the noisy frame back in: a limit of 0.1 gives 0.9 of the enhanced bin plus
            // 0.1 of the noisy one, so the noise cannot fall below that share.
            for (std::size_t i = 0; i < spec.size() && i < noisy_frame.size(); ++i)
                spec[i] = Complex(spec[i].real() * (1.0f - lim) + noisy_frame[i].real() * lim,
                                  spec[i].imag() * (1.0f - lim) + noisy_frame[i].imag() * lim);
        }
        const std::size_t out_rows = std::min({channel_states.size(), channels, output.size() / hop_size});
        for (std::size_t c = 0; c < out_rows; ++c)
            synthesise_frame(spec.subspan(c * freq_bins, freq_bins), output.subspan(c * hop_size, hop_size),
                             channel_states[c]);
        return net->lsnr;
    } catch (const Fault& f) {
        return std::unexpected(Failure{f.what(), true});
    }
}

std::expected<float, Failure> process_hop(DfnetModel& model, std::span<const float> noisy, std::span<float> output) {
    // Longer spans are accepted, but only their first hop is used, so process_frame sees exactly
    // one row.
    if (noisy.size() < model.hop_size || output.size() < model.hop_size)
        return std::unexpected(Failure{fmt::format("shape error: a hop needs {} samples", model.hop_size)});
    return model.process_frame(noisy.first(model.hop_size), output.first(model.hop_size));
}

}  // namespace dfnet
