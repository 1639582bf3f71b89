#pragma once
// Editing of ONNX graphs before they are handed to the inference engine: declaring input
// shapes with the open frame axis "S", naming inputs and outputs, turning a whole-sequence
// graph into a one-frame-per-call graph whose memory travels in extra state tensors, and
// adding the channel-joining nodes of the ERB decoder.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace dfnet {

// One dimension of a declared input: a fixed size or the open frame axis.
struct FrameAxis {};
using Dim = std::variant<std::int64_t, FrameAxis>;

struct InputSpec {
    std::string name;
    std::vector<Dim> dims;
};

// A state tensor of a streaming graph: its input and output names, shape and start value.
struct StateSpec {
    std::string input;
    std::string output;
    std::vector<std::int64_t> shape;
    std::vector<float> initial;  // shape's element count
};

class Graph {
public:
    Graph();
    ~Graph();
    Graph(Graph&&) noexcept;
    Graph& operator=(Graph&&) noexcept;

    [[nodiscard]] static std::expected<Graph, std::string> parse(const std::vector<std::uint8_t>& bytes);

    // Declares the graph's inputs in position order (float tensors) and renames them.
    [[nodiscard]] std::expected<void, std::string> declare_inputs(const std::vector<InputSpec>& specs);
    // Renames the graph's outputs in position order.
    [[nodiscard]] std::expected<void, std::string> name_outputs(const std::vector<std::string>& names);
    [[nodiscard]] std::size_t output_count() const;
    [[nodiscard]] std::string output_name(std::size_t i) const;

    // Rewrites the graph to process one frame per call. Causal time padding of
    // convolutions and pads, and recurrent layers, keep their memory in state tensors,
    // listed by states(). Fails on time operations that look ahead.
    [[nodiscard]] std::expected<void, std::string> to_streaming();
    [[nodiscard]] const std::vector<StateSpec>& states() const;

    // Adds a reduction over axis 0 (kept) of `input` named `node`: "max" or "sum".
    [[nodiscard]] std::expected<void, std::string> add_reduce(const std::string& node, const std::string& kind,
                                                              const std::string& input);
    [[nodiscard]] std::expected<void, std::string> add_constant(const std::string& node,
                                                                const std::vector<std::int64_t>& shape,
                                                                const std::vector<float>& values);
    [[nodiscard]] std::expected<void, std::string> add_mul(const std::string& node, const std::string& a,
                                                           const std::string& b);
    // Makes the named tensor the only output (besides the state outputs).
    [[nodiscard]] std::expected<void, std::string> select_output(const std::string& name);

    [[nodiscard]] std::string serialize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dfnet
