#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "dfnet/graph_engine.hpp"
#include "dfnet/model.hpp"
#include "dfnet/tests/standin.hpp"

namespace {

using namespace dfnet;

// FrameAxis{} leaves the time axis open, so the same declaration serves the run over 12 frames and
// the steps of a single one. A frame is 32 values for feat_erb and 2 * 96 for feat_spec.
std::vector<InputSpec> encoder_inputs() {
    return {{"feat_erb", {std::int64_t{1}, std::int64_t{1}, FrameAxis{}, std::int64_t{32}}},
            {"feat_spec", {std::int64_t{1}, std::int64_t{2}, FrameAxis{}, std::int64_t{96}}}};
}
const std::vector<std::string> kEncoderOutputs = {"e0", "e1", "e2", "e3", "emb", "c0", "lsnr"};

TEST(StreamingPlan, FrameByFrameEqualsTheWholeSequence) {
    auto bytes = dfnet_test::read_bytes(dfnet_test::standin_dir() / "enc.onnx");
    constexpr std::int64_t T = 12;
    std::mt19937 rng(11);
    std::normal_distribution<float> n(0.0f, 1.0f);
    Tensor erb = Tensor::zeros({1, 1, T, 32}), spec = Tensor::zeros({1, 2, T, 96});
    for (auto& v : erb.data) v = n(rng);
    for (auto& v : spec.data) v = n(rng);

    // The reference: the unconverted graph sees all 12 frames in one run, so its convolutions and
    // GRU have the whole past at hand.
    auto whole_graph = Graph::parse(bytes);
    ASSERT_TRUE(whole_graph);
    ASSERT_TRUE(whole_graph->declare_inputs(encoder_inputs()));
    ASSERT_TRUE(whole_graph->name_outputs(kEncoderOutputs));
    auto whole = Session::create(whole_graph->serialize());
    ASSERT_TRUE(whole) << whole.error();
    auto expected = whole->run({&erb, &spec}, kEncoderOutputs);
    ASSERT_TRUE(expected) << expected.error();

    auto stream_graph = Graph::parse(bytes);
    ASSERT_TRUE(stream_graph->declare_inputs(encoder_inputs()));
    ASSERT_TRUE(stream_graph->name_outputs(kEncoderOutputs));
    auto converted = stream_graph->to_streaming();
    ASSERT_TRUE(converted) << converted.error();
    EXPECT_EQ(stream_graph->states().size(), 4u);  // two delay lines of convolutions, one of a pad, the GRU
    // The graph is moved into the plan here, which is why its states are counted before.
    auto plan = StreamingPlan::build(std::move(*stream_graph), {"feat_erb", "feat_spec"}, kEncoderOutputs);
    ASSERT_TRUE(plan) << plan.error();

    // The order matters: what the plan keeps after frame t is the past that frame t + 1 is
    // computed from.
    for (std::int64_t t = 0; t < T; ++t) {
        Tensor e = Tensor::zeros({1, 1, 1, 32}), s = Tensor::zeros({1, 2, 1, 96});
        for (int f = 0; f < 32; ++f)
            e.data[static_cast<std::size_t>(f)] = erb.data[static_cast<std::size_t>(t * 32 + f)];
        // In the whole tensor the first channel's 12 frames come before the second's. For c = 1, t
        // = 3, f = 5 the source is (12 + 3) * 96 + 5 = 1445 and the place in the single frame is
        // 96 + 5 = 101.
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 96; ++f)
                s.data[static_cast<std::size_t>(c * 96 + f)] =
                    spec.data[static_cast<std::size_t>((c * T + t) * 96 + f)];
        auto got = plan->run({&e, &s});
        ASSERT_TRUE(got) << got.error();
        for (std::size_t o = 0; o < kEncoderOutputs.size(); ++o) {
            const Tensor& full = (*expected)[o];
            const Tensor& one = (*got)[o];
            // The frame axis is 2 for the four-dimensional outputs and 1 for emb and lsnr.
            const std::size_t axis = full.shape.size() == 4 ? 2 : 1;
            // outer multiplies the axes before the frame axis and inner those after it, so a
            // single frame holds outer * inner values. For a shape of {1, 2, 12, 96} that would be
            // 2 * 96 = 192, with frame t of block a starting at (a * 12 + t) * 96.
            std::size_t outer = 1, inner = 1;
            for (std::size_t d = 0; d < axis; ++d) outer *= static_cast<std::size_t>(full.shape[d]);
            for (std::size_t d = axis + 1; d < full.shape.size(); ++d) inner *= static_cast<std::size_t>(full.shape[d]);
            ASSERT_EQ(one.data.size(), outer * inner) << kEncoderOutputs[o];
            for (std::size_t a = 0; a < outer; ++a)
                for (std::size_t b = 0; b < inner; ++b) {
                    const float want =
                        full.data[(a * static_cast<std::size_t>(T) + static_cast<std::size_t>(t)) * inner + b];
                    // The fixed part of the tolerance serves values near zero, the relative part
                    // large ones.
                    ASSERT_NEAR(one.data[a * inner + b], want, 1e-4f + 1e-4f * std::fabs(want))
                        << kEncoderOutputs[o] << " frame " << t;
                }
        }
    }
}

TEST(StreamingPlan, RefusesTimeOperationsThatLookAhead) {
    auto g = Graph::parse(dfnet_test::read_bytes(dfnet_test::standin_dir() / "lookahead.onnx"));
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->declare_inputs({encoder_inputs()[0]}));
    auto r = g->to_streaming();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("looks ahead"), std::string::npos) << r.error();
    // Three bytes that are no model come back as an error value, not as an exception.
    EXPECT_FALSE(Graph::parse({1, 2, 3}).has_value());
}

// For variants that must build: a refusal becomes an exception and fails the test with its text.
// Tests that expect a refusal call DfnetModel::create themselves.
DfnetModel build(const std::string& variant, DfnetOptions options = {}) {
    auto m = DfnetModel::create(dfnet_test::standin_params(variant), options);
    if (!m) throw std::runtime_error(m.error().text);
    return std::move(*m);
}

// The graph editing is opened on the first parse; a module that cannot be had is said in the words
// a model's refusal carries.
TEST(StreamingPlan, AMissingGraphModuleSaysSo) {
    auto missing = dfnet::open_graph_module("/nonexistent/korvane-onnx-graph.so");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(
        missing.error().starts_with("the ONNX graph library could not be opened (/nonexistent/korvane-onnx-graph.so"))
        << missing.error();
    // The C maths library can be opened but is not the graph module, so this refusal comes from a
    // later step than the one above and has other words.
    auto other = dfnet::open_graph_module("libm.so.6");
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().find("is not a usable version"), std::string::npos) << other.error();
}

TEST(DfnetModel, BuildsWithTheStoredSizes) {
    auto m = build("identity");
    EXPECT_EQ(m.pending_spectra.size(), 7u);
    EXPECT_EQ(m.noisy_spectra.size(), 5u);
    // 481 is 960 / 2 + 1, the bins a real transform of 960 samples has. The last axis holds the
    // real and imaginary parts.
    EXPECT_EQ(m.pending_spectra.front().shape, (std::vector<std::int64_t>{1, 1, 1, 481, 2}));
    EXPECT_EQ(m.erb_feat.shape, (std::vector<std::int64_t>{1, 1, 1, 32}));
    // The pair of parts comes last here, while feat_spec in encoder_inputs has it as the second
    // axis.
    EXPECT_EQ(m.spec_feat.shape, (std::vector<std::int64_t>{1, 1, 96, 2}));
    EXPECT_EQ(m.channel_states.size(), 1u);
    EXPECT_EQ(m.lookahead, 2u);
    EXPECT_FLOAT_EQ(m.norm_alpha, 0.99f);
    EXPECT_FALSE(m.atten_limit.has_value());

    struct Case {
        float db;
        std::optional<float> limit;
    };
    // The sign is dropped: -6 gives 10^(-6 / 20) = 0.501187. For 0.005 dB the plain formula would
    // give about 0.99942, outside the tolerance, so such a small value has to count as exactly 1.
    // At 100 dB and at -120 there is no limit.
    for (auto [db, limit] : {Case{-6.0f, 0.501187f}, Case{0.005f, 1.0f}, Case{100.0f, {}}, Case{-120.0f, {}}}) {
        DfnetOptions o;
        o.atten_limit_db = db;
        auto lm = build("identity", o);
        ASSERT_EQ(lm.atten_limit.has_value(), limit.has_value()) << db;
        if (limit) {
            EXPECT_NEAR(*lm.atten_limit, *limit, 1e-6f) << db;
        }
    }
}

TEST(DfnetModel, RefusedModelsGiveTheirSentences) {
    auto v2 = DfnetModel::create(dfnet_test::standin_params("v2"), {});
    ASSERT_FALSE(v2);
    EXPECT_EQ(v2.error().text, "DeepFilterNet2 models are deprecated. Please use version v0.3.1 for these models.");
    auto other = DfnetModel::create(dfnet_test::standin_params("badcase"), {});
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().text, "Unsupported model type DeepFilterNet3");

    auto broken = dfnet_test::standin_params("identity");
    // A third of the decoder's bytes is still something to parse but no longer a whole graph.
    // Damage in the model's data is an ordinary error, so fault stays false.
    broken.erb_dec_onnx.resize(broken.erb_dec_onnx.size() / 3);
    auto b = DfnetModel::create(std::move(broken), {});
    ASSERT_FALSE(b);
    EXPECT_FALSE(b.error().fault);

    auto bad_number = dfnet_test::standin_params("identity");
    bad_number.config.sections["df"]["nb_erb"] = "32x";
    auto n = DfnetModel::create(std::move(bad_number), {});
    ASSERT_FALSE(n);
    EXPECT_EQ(n.error().text, "invalid digit found in string");

    auto no_train = dfnet_test::standin_params("identity");
    // A section that is absent counts as a fault, unlike the unreadable number above.
    no_train.config.sections.erase("train");
    auto t = DfnetModel::create(std::move(no_train), {});
    ASSERT_FALSE(t);
    EXPECT_TRUE(t.error().fault);
}

// Runs a signal through the runtime hop by hop.
std::vector<float> run_hops(DfnetModel& m, const std::vector<float>& in) {
    // Samples after the last whole hop stay zero. Failures are recorded with EXPECT and the loop
    // goes on, since ASSERT cannot be used in a function that returns a value.
    std::vector<float> out(in.size());
    for (std::size_t h = 0; h + 480 <= in.size(); h += 480) {
        auto r = process_hop(m, std::span(in).subspan(h, 480), std::span(out).subspan(h, 480));
        EXPECT_TRUE(r) << r.error().text;
        if (r) {
            EXPECT_TRUE(*r >= -15.0f && *r <= 35.0f);
        }
    }
    return out;
}

// Amplitude of the sine of `hz` in x[from, to).
double tone_level(const std::vector<float>& x, double hz, std::size_t from, std::size_t to) {
    // Correlating with both cosine and sine makes the result independent of phase, and so of the
    // network's delay. It is exact over whole periods: the 14400 samples used below hold 300
    // periods of 1000 Hz and 2400 of 8000 Hz.
    double c = 0, s = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double ph = 2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0;
        c += x[i] * std::cos(ph);
        s += x[i] * std::sin(ph);
    }
    return 2 * std::hypot(c, s) / static_cast<double>(to - from);
}

TEST(DfnetModel, IdentityGainsGiveTheInputBackAfterTheFixedDelay) {
    auto m = build("identity");
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> in(480 * 30);
    for (auto& v : in) v = u(rng);
    auto out = run_hops(m, in);
    // The runtime does not hide its latency as VoiceCleaner does: three hops of silence come out
    // first, then the input shifted by 1440.
    for (std::size_t i = 0; i < 1440; ++i) ASSERT_NEAR(out[i], 0.0f, 1e-6f);
    for (std::size_t i = 1440; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i - 1440], 1e-5f) << i;

    // One sample short of a hop is refused as the caller's error, not as a fault.
    auto short_hop = std::vector<float>(479);
    std::vector<float> o(480);
    auto r = process_hop(m, short_hop, o);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().fault);
}

TEST(DfnetModel, HalfGainLowersOnlyTheHighBands) {
    auto m = build("half");
    std::vector<float> in(480 * 40);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        in[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 1000 * t) +
                                   0.3 * std::sin(2 * std::numbers::pi * 8000 * t));
    }
    auto out = run_hops(m, in);
    // Leaves out the first ten hops, which contain the 1440 samples of delay and the onset of the
    // tones.
    const std::size_t from = 4800, to = in.size();
    // A bin is 48000 / 960 = 50 Hz wide, so 1000 Hz falls on bin 20 and 8000 Hz on bin 160.
    EXPECT_NEAR(tone_level(out, 1000, from, to), 0.3, 0.003);   // bin 20: under the deep filter, untouched
    EXPECT_NEAR(tone_level(out, 8000, from, to), 0.15, 0.003);  // bin 160: in a halved band
}

TEST(DfnetModel, AttenuationLimitOfOnePassesTheHopThrough) {
    DfnetOptions o;
    // 0 dB is a limit of 10^0 = 1: nothing may be taken away from the input.
    o.atten_limit_db = 0.0f;
    auto m = build("nan", o);  // the network is never asked, so its NaN gains do not matter
    std::vector<float> in(480, 0.25f), out(480);
    auto r = process_hop(m, in, out);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, 35.0f);
    // Exactly equal and in the same call, so the shortcut also skips the usual delay of 1440
    // samples.
    EXPECT_EQ(out, in);
}

}  // namespace
