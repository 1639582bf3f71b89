/*
 * Forwards graph edits to an engine made by a separate module, which is opened when the first
 * graph is parsed. Graph::parse is the way to a usable Graph: it gets the module's parse function,
 * hands it the bytes and keeps the engine that comes back. The other calls check for that engine
 * and pass their arguments on unchanged, so the rules of editing lie in the engine.
 */
#include "dfnet/graph.hpp"

#include "base/late_library.hpp"
#include "dfnet/graph_engine.hpp"

#ifndef KORVANE_MODULE_DIR
#define KORVANE_MODULE_DIR ""
#endif

namespace dfnet {

struct Graph::Impl {
    std::unique_ptr<GraphEngine> engine;
};

std::expected<OnnxGraphParse, std::string> open_graph_module(const std::string& file) {
    const auto cannot = [](const std::string& why) {
        return std::unexpected("the ONNX graph library could not be opened (" + why + ")");
    };
    auto library = base::open_late_library(file);
    if (!library) return cannot(library.error());
    // The symbol comes without a type, so the module's function must match OnnxGraphParse exactly;
    // the cast hides any difference.
    auto parse = reinterpret_cast<OnnxGraphParse>(base::late_symbol(*library, "korvane_onnx_graph_parse"));
    if (parse == nullptr) return cannot(library->path + " is not a usable version");
    return parse;
}

namespace {

// The static is set once per process, even with several threads calling. A failure is kept too, so
// later parses report the same error without trying again.
const std::expected<OnnxGraphParse, std::string>& graph_module() {
    static const std::expected<OnnxGraphParse, std::string> opened =
        open_graph_module(base::module_file(kOnnxGraphModule, KORVANE_MODULE_DIR).string());
    return opened;
}

}  // namespace

Graph::Graph() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
Graph::~Graph() = default;
Graph::Graph(Graph&&) noexcept = default;
Graph& Graph::operator=(Graph&&) noexcept = default;

std::expected<Graph, std::string> Graph::parse(const std::vector<std::uint8_t>& bytes) {
    const auto& module = graph_module();
    if (!module) return std::unexpected(module.error());
    std::string error;
    // The engine arrives as a plain pointer that the caller owns; the unique_ptr below takes it
    // over. Null means failure, with the reason in error.
    GraphEngine* engine = (*module)(&bytes, &error);
    if (engine == nullptr) return std::unexpected(std::move(error));
    Graph graph;
    graph.impl_->engine.reset(engine);
    return graph;
}

// A graph not parsed (default-made or moved from) has nothing to edit.
#define KORVANE_GRAPH_ENGINE(fallback)             \
    if (!impl_ || !impl_->engine) return fallback; \
    GraphEngine& e = *impl_->engine

namespace {
std::unexpected<std::string> no_graph() { return std::unexpected(std::string("no ONNX graph was read")); }
// states() returns a reference, so its fallback must outlive the call; a temporary would dangle.
const std::vector<StateSpec> no_states;
}  // namespace

std::expected<void, std::string> Graph::declare_inputs(const std::vector<InputSpec>& specs) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.declare_inputs(specs);
}
std::expected<void, std::string> Graph::name_outputs(const std::vector<std::string>& names) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.name_outputs(names);
}
// There is no error channel here: an unparsed graph gives 0, just as output_name and serialize
// give an empty string.
std::size_t Graph::output_count() const {
    KORVANE_GRAPH_ENGINE(0);
    return e.output_count();
}
std::string Graph::output_name(std::size_t i) const {
    KORVANE_GRAPH_ENGINE(std::string());
    return e.output_name(i);
}
std::expected<void, std::string> Graph::to_streaming() {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.to_streaming();
}
const std::vector<StateSpec>& Graph::states() const {
    KORVANE_GRAPH_ENGINE(no_states);
    return e.states();
}
std::expected<void, std::string> Graph::add_reduce(const std::string& node, const std::string& kind,
                                                   const std::string& input) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.add_reduce(node, kind, input);
}
std::expected<void, std::string> Graph::add_constant(const std::string& node, const std::vector<std::int64_t>& shape,
                                                     const std::vector<float>& values) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.add_constant(node, shape, values);
}
std::expected<void, std::string> Graph::add_mul(const std::string& node, const std::string& a, const std::string& b) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.add_mul(node, a, b);
}
std::expected<void, std::string> Graph::select_output(const std::string& name) {
    KORVANE_GRAPH_ENGINE(no_graph());
    return e.select_output(name);
}
std::string Graph::serialize() const {
    KORVANE_GRAPH_ENGINE(std::string());
    return e.serialize();
}

#undef KORVANE_GRAPH_ENGINE

}  // namespace dfnet
