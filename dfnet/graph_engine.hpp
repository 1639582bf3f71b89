#pragma once
// The graph editing itself lives in a module of its own that links ONNX and protobuf: Graph opens it
// on the first parse, so the editor's start loads neither.
#include "dfnet/graph.hpp"

namespace dfnet {

// What a Graph asks of the module: Graph's operations on one parsed graph.
class GraphEngine {
public:
    virtual ~GraphEngine() = default;
    virtual std::expected<void, std::string> declare_inputs(const std::vector<InputSpec>& specs) = 0;
    virtual std::expected<void, std::string> name_outputs(const std::vector<std::string>& names) = 0;
    virtual std::size_t output_count() const = 0;
    virtual std::string output_name(std::size_t i) const = 0;
    virtual std::expected<void, std::string> to_streaming() = 0;
    virtual const std::vector<StateSpec>& states() const = 0;
    virtual std::expected<void, std::string> add_reduce(const std::string& node, const std::string& kind,
                                                        const std::string& input) = 0;
    virtual std::expected<void, std::string> add_constant(const std::string& node,
                                                          const std::vector<std::int64_t>& shape,
                                                          const std::vector<float>& values) = 0;
    virtual std::expected<void, std::string> add_mul(const std::string& node, const std::string& a,
                                                     const std::string& b) = 0;
    virtual std::expected<void, std::string> select_output(const std::string& name) = 0;
    virtual std::string serialize() const = 0;
};

// The module's file and its one entry: the parsed graph (the caller's to delete), or null and `error`.
inline constexpr const char* kOnnxGraphModule = "korvane-onnx-graph.so";
using OnnxGraphParse = GraphEngine* (*)(const std::vector<std::uint8_t>* bytes, std::string* error);

// Whether the module at `file` opens; the sentence when not.
[[nodiscard]] std::expected<OnnxGraphParse, std::string> open_graph_module(const std::string& file);

}  // namespace dfnet
