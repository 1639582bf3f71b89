/*
 * Rewrites an ONNX graph made for whole sequences so that it takes one frame per call and passes
 * its memory in and out as extra tensors. The entry function at the end parses the bytes and hands
 * the graph to the caller. declare_inputs has to precede to_streaming, which finds the frame axis
 * by the mark left there. The streaming pass infers shapes at one frame, walks the nodes once,
 * puts delay lines in place of time padding, moves GRU states outside, and writes the new node
 * list back. Later edits and select_output work on that result, and serialize gives its bytes.
 */
#include "dfnet/graph_engine.hpp"

#include <onnx/onnx_pb.h>
#include <onnx/shape_inference/implementation.h>

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <numeric>
#include <set>

namespace dfnet {

namespace {

// The graph as ONNX's own protobuf messages.
class OnnxGraph final : public GraphEngine {
public:
    OnnxGraph();
    ~OnnxGraph() override;
    // The caller owns the returned graph and has to delete it.
    static std::expected<OnnxGraph*, std::string> parse(const std::vector<std::uint8_t>& bytes);

    std::expected<void, std::string> declare_inputs(const std::vector<InputSpec>& specs) override;
    std::expected<void, std::string> name_outputs(const std::vector<std::string>& names) override;
    std::size_t output_count() const override;
    std::string output_name(std::size_t i) const override;
    std::expected<void, std::string> to_streaming() override;
    const std::vector<StateSpec>& states() const override;
    std::expected<void, std::string> add_reduce(const std::string& node, const std::string& kind,
                                                const std::string& input) override;
    std::expected<void, std::string> add_constant(const std::string& node, const std::vector<std::int64_t>& shape,
                                                  const std::vector<float>& values) override;
    std::expected<void, std::string> add_mul(const std::string& node, const std::string& a,
                                             const std::string& b) override;
    std::expected<void, std::string> select_output(const std::string& name) override;
    std::string serialize() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace

struct OnnxGraph::Impl {
    onnx::ModelProto model;
    std::vector<StateSpec> states;
    // Grows with every name fresh hands out and is never set back, which keeps generated names
    // apart even before they appear in the graph.
    int counter = 0;

    onnx::GraphProto& g() { return *model.mutable_graph(); }

    std::set<std::string> initializer_names() {
        std::set<std::string> s;
        for (const auto& t : g().initializer()) s.insert(t.name());
        return s;
    }
    // Some ONNX files list their weights among the graph inputs as well. Those have an initializer
    // of the same name and are left out, so only the inputs a caller must feed remain, as indices
    // into the input list.
    std::vector<int> real_inputs() {
        auto inits = initializer_names();
        std::vector<int> idx;
        for (int i = 0; i < g().input_size(); ++i)
            if (!inits.contains(g().input(i).name())) idx.push_back(i);
        return idx;
    }
    // Looks at node outputs, graph inputs and initializers, the three places where a tensor name
    // can be introduced in the graph.
    bool name_used(const std::string& name) {
        for (const auto& n : g().node())
            for (const auto& o : n.output())
                if (o == name) return true;
        for (const auto& i : g().input())
            if (i.name() == name) return true;
        for (const auto& t : g().initializer())
            if (t.name() == name) return true;
        return false;
    }
    // ONNX connects nodes purely by tensor name, so a producer and its readers have to be renamed
    // together or the connection is lost.
    void rename_everywhere(const std::string& from, const std::string& to) {
        for (auto& n : *g().mutable_node()) {
            for (auto& i : *n.mutable_input())
                if (i == from) i = to;
            for (auto& o : *n.mutable_output())
                if (o == from) o = to;
        }
        for (auto& i : *g().mutable_input())
            if (i.name() == from) i.set_name(to);
        for (auto& o : *g().mutable_output())
            if (o.name() == from) o.set_name(to);
        for (auto& v : *g().mutable_value_info())
            if (v.name() == from) v.set_name(to);
        for (auto& t : *g().mutable_initializer())
            if (t.name() == from) t.set_name(to);
    }
    // Renames a tensor, first moving any other tensor of the wanted name aside.
    void rename(const std::string& from, const std::string& to) {
        if (from == to) return;
        // If the wanted name is taken, its present holder moves to a generated name first, for
        // example from emb to emb__dfnet0. Otherwise two different tensors would end up under one
        // name.
        if (name_used(to)) rename_everywhere(to, fresh(to));
        rename_everywhere(from, to);
    }
    // Gives names such as starts__dfnet4. The state and joined names made during streaming are not
    // in the graph until write_back, so name_used alone could not tell them apart; the running
    // counter does.
    std::string fresh(const std::string& base) {
        std::string name;
        do {
            name = fmt::format("{}__dfnet{}", base, counter++);
        } while (name_used(name));
        return name;
    }
    std::string add_i64_initializer(const std::string& base, const std::vector<std::int64_t>& values) {
        auto* t = g().add_initializer();
        std::string name = fresh(base);
        t->set_name(name);
        t->set_data_type(onnx::TensorProto::INT64);
        // The tensor is one-dimensional even for a single value, the form in which Slice, Pad and
        // the reductions take their lists of axes and positions.
        t->add_dims(static_cast<std::int64_t>(values.size()));
        for (auto v : values) t->add_int64_data(v);
        return name;
    }
    // The steps of to_streaming's rewrite.
    struct Streaming;

    // The default operator set goes by an empty domain or by ai.onnx. Without an entry the answer
    // is 1, which makes add_reduce choose the older attribute form.
    std::int64_t opset() {
        for (const auto& o : model.opset_import())
            if (o.domain().empty() || o.domain() == "ai.onnx") return o.version();
        return 1;
    }
};

namespace {

void graph_set_float_type(onnx::ValueInfoProto& v, const std::vector<std::int64_t>& shape) {
    auto* tt = v.mutable_type()->mutable_tensor_type();
    tt->set_elem_type(onnx::TensorProto::FLOAT);
    auto* sh = tt->mutable_shape();
    // Dimensions from an earlier declaration are dropped first, as the new ones would otherwise be
    // appended to them.
    sh->clear_dim();
    for (auto d : shape) sh->add_dim()->set_dim_value(d);
}

std::vector<float> graph_tensor_floats(const onnx::TensorProto& t) {
    std::vector<float> out;
    // ONNX keeps tensor values either in a typed list or as raw bytes. Eight raw bytes give two
    // floats, and a tensor with neither gives an empty result.
    if (t.float_data_size() > 0) {
        out.assign(t.float_data().begin(), t.float_data().end());
    } else if (t.has_raw_data()) {
        out.resize(t.raw_data().size() / sizeof(float));
        // The bytes are copied instead of cast because the string holding them need not be aligned
        // for floats. ONNX stores them in little-endian order, so this counts on a host of the
        // same order.
        std::memcpy(out.data(), t.raw_data().data(), out.size() * sizeof(float));
    }
    return out;
}

std::vector<std::int64_t> graph_tensor_ints(const onnx::TensorProto& t) {
    std::vector<std::int64_t> out;
    // The same two storage forms as for floats, with eight bytes to a value.
    if (t.int64_data_size() > 0) {
        out.assign(t.int64_data().begin(), t.int64_data().end());
    } else if (t.has_raw_data()) {
        out.resize(t.raw_data().size() / sizeof(std::int64_t));
        std::memcpy(out.data(), t.raw_data().data(), out.size() * sizeof(std::int64_t));
    }
    return out;
}

// The pointer leads into the node itself, so it is valid only while that node exists and its
// attributes stay unchanged.
const onnx::AttributeProto* graph_attr(const onnx::NodeProto& n, const std::string& name) {
    for (const auto& a : n.attribute())
        if (a.name() == name) return &a;
    return nullptr;
}

std::vector<std::int64_t> graph_ints_attr(const onnx::NodeProto& n, const std::string& name) {
    const auto* a = graph_attr(n, name);
    // A missing attribute and an empty list look the same to the callers, which then fall back to
    // their own defaults.
    if (!a) return {};
    return {a->ints().begin(), a->ints().end()};
}

}  // namespace

// The constructor and destructor are defined down here because unique_ptr needs the complete Impl
// to create and destroy it.
OnnxGraph::OnnxGraph() : impl_(std::make_unique<Impl>()) {}
OnnxGraph::~OnnxGraph() = default;

std::expected<OnnxGraph*, std::string> OnnxGraph::parse(const std::vector<std::uint8_t>& bytes) {
    auto graph = std::make_unique<OnnxGraph>();
    // Protobuf can accept bytes that hold no graph, so the presence of one is checked separately.
    if (bytes.empty() || !graph->impl_->model.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
        !graph->impl_->model.has_graph())
        return std::unexpected("the ONNX graph could not be read");
    return graph.release();
}

// Matches the specs to the real inputs by position, renames each input, and replaces its type with
// float and the given dimensions. The counts have to agree exactly.
std::expected<void, std::string> OnnxGraph::declare_inputs(const std::vector<InputSpec>& specs) {
    // The indices stay good through the loop, because renaming changes neither the number nor the
    // order of the inputs.
    auto idx = impl_->real_inputs();
    if (idx.size() != specs.size())
        return std::unexpected(fmt::format("the graph has {} inputs, {} were declared", idx.size(), specs.size()));
    for (std::size_t k = 0; k < specs.size(); ++k) {
        impl_->rename(impl_->g().input(idx[k]).name(), specs[k].name);
        auto& v = *impl_->g().mutable_input(idx[k]);
        auto* tt = v.mutable_type()->mutable_tensor_type();
        tt->set_elem_type(onnx::TensorProto::FLOAT);
        auto* sh = tt->mutable_shape();
        sh->clear_dim();
        for (const auto& d : specs[k].dims) {
            // The symbolic name S is what set_one_frame later searches for to fix the frame axis
            // at one.
            if (std::holds_alternative<FrameAxis>(d)) sh->add_dim()->set_dim_param("S");
            else sh->add_dim()->set_dim_value(std::get<std::int64_t>(d));
        }
    }
    return {};
}

std::expected<void, std::string> OnnxGraph::name_outputs(const std::vector<std::string>& names) {
    const auto& g = impl_->g();
    // Fewer names than outputs are allowed; the outputs beyond the list keep theirs.
    if (static_cast<std::size_t>(g.output_size()) < names.size())
        return std::unexpected(fmt::format("the graph has {} outputs, {} were named", g.output_size(), names.size()));
    for (std::size_t k = 0; k < names.size(); ++k) impl_->rename(g.output(static_cast<int>(k)).name(), names[k]);
    return {};
}

std::size_t OnnxGraph::output_count() const { return static_cast<std::size_t>(impl_->model.graph().output_size()); }
std::string OnnxGraph::output_name(std::size_t i) const {
    return impl_->model.graph().output(static_cast<int>(i)).name();
}
const std::vector<StateSpec>& OnnxGraph::states() const { return impl_->states; }

// to_streaming's rewrite in its steps: the tensors' shapes at one frame, the constant tensors, and
// the nodes written so far.
struct OnnxGraph::Impl::Streaming {
    Impl& im;
    // Filled by infer_shapes, with -1 for a dimension that is not known as a number. shape_of
    // refuses such a shape, so no state is ever sized from it.
    std::map<std::string, std::vector<std::int64_t>> shapes;
    // The pointers lead into the graph's initializers and Constant nodes. They must not be used
    // after write_back, which clears the old nodes.
    std::map<std::string, const onnx::TensorProto*> constants;
    // The new node list is collected here while the old one is being walked, so the graph's own
    // nodes stay untouched until write_back.
    std::vector<onnx::NodeProto> rewritten;

    void set_one_frame() {
        auto& g = im.g();
        // One frame per call.
        for (int i : im.real_inputs()) {
            auto* sh = g.mutable_input(i)->mutable_type()->mutable_tensor_type()->mutable_shape();
            // Setting a number replaces the symbolic name, as the two share one protobuf oneof.
            // Afterwards S is gone from the inputs.
            for (auto& d : *sh->mutable_dim())
                if (d.has_dim_param() && d.dim_param() == "S") d.set_dim_value(1);
        }
    }

    std::expected<void, std::string> infer_shapes() {
        // Shapes of every tensor at one frame, for the state tensors' sizes.
        onnx::ModelProto inferred = im.model;
        try {
            // The inference runs on a copy, so its findings do not enter the model. The last
            // option turns on data propagation, which also follows values used as shapes, such as
            // those a Reshape reads.
            onnx::shape_inference::InferShapes(inferred, onnx::OpSchemaRegistry::Instance(),
                                               onnx::ShapeInferenceOptions(false, 0, true));
        } catch (const std::exception& e) {
            return std::unexpected(std::string("the graph's shapes could not be analysed: ") + e.what());
        }
        auto note = [&](const onnx::ValueInfoProto& v) {
            // Entries without a tensor shape are passed over; asking shape_of for one later gives
            // an error.
            if (!v.type().has_tensor_type() || !v.type().tensor_type().has_shape()) return;
            std::vector<std::int64_t> dims;
            for (const auto& d : v.type().tensor_type().shape().dim())
                dims.push_back(d.has_dim_value() ? d.dim_value() : -1);
            shapes[v.name()] = dims;
        };
        for (const auto& v : inferred.graph().value_info()) note(v);
        for (const auto& v : inferred.graph().input()) note(v);
        for (const auto& v : inferred.graph().output()) note(v);
        return {};
    }

    // Initializers and Constant nodes, by the tensor they hold.
    void find_constants() {
        auto& g = im.g();
        // Adding initializers later does not invalidate these pointers, because a repeated
        // protobuf message field keeps its elements in place as it grows.
        for (const auto& t : g.initializer()) constants[t.name()] = &t;
        for (const auto& n : g.node())
            if (n.op_type() == "Constant" && n.output_size() == 1)
                if (const auto* a = graph_attr(n, "value"); a && a->has_t()) constants[n.output(0)] = &a->t();
    }

    std::expected<std::vector<std::int64_t>, std::string> shape_of(const std::string& name) const {
        auto it = shapes.find(name);
        if (it == shapes.end() || std::ranges::any_of(it->second, [](std::int64_t d) { return d < 0; }))
            return std::unexpected(fmt::format("the shape of tensor {} could not be worked out", name));
        return it->second;
    }
    // Registers one piece of memory, with a name for the tensor coming in, a name for the one
    // going out, and its first content. The graph itself learns of it in write_back.
    StateSpec add_state(const std::string& base, std::vector<std::int64_t> shape, float fill,
                        std::vector<float> initial = {}) {
        StateSpec s;
        s.input = im.fresh(base + "_state_in");
        s.output = im.fresh(base + "_state_out");
        s.shape = std::move(shape);
        // The product of the dimensions is the number of values: a shape of 1, 64, 2, 32 needs
        // 4096.
        const auto count = static_cast<std::size_t>(
            std::accumulate(s.shape.begin(), s.shape.end(), std::int64_t{1}, std::multiplies<>()));
        // The given start values are used only when their number fits the shape; otherwise the
        // whole state starts at `fill`.
        s.initial = initial.size() == count ? std::move(initial) : std::vector<float>(count, fill);
        im.states.push_back(s);
        return s;
    }
    static onnx::NodeProto make_node(const std::string& op, std::vector<std::string> in, std::vector<std::string> out) {
        onnx::NodeProto n;
        n.set_op_type(op);
        for (auto& i : in) n.add_input(i);
        for (auto& o : out) n.add_output(o);
        return n;
    }
    // Concat(state, x) along the time axis and the state's next value, its last `len` frames.
    std::string delay_line(std::vector<onnx::NodeProto>& out, const std::string& x, std::int64_t len,
                           std::vector<std::int64_t> state_shape, float fill) {
        // The state has the shape of x except on the time axis, where it holds `len` past frames.
        // x itself has one frame there, so the joined tensor has len + 1.
        state_shape[2] = len;
        StateSpec s = add_state(x, state_shape, fill);
        std::string joined = im.fresh(x + "_with_past");
        auto concat = make_node("Concat", {s.input, x}, {joined});
        auto* ax = concat.add_attribute();
        ax->set_name("axis");
        ax->set_type(onnx::AttributeProto::INT);
        ax->set_i(2);
        out.push_back(concat);
        // Dropping the first, oldest frame leaves the last `len`. With len 2 the joined frames are
        // 0, 1 and 2, and the slice from 1 to 3 keeps 1 and 2 for the next call.
        auto starts = im.add_i64_initializer("starts", {1});
        auto ends = im.add_i64_initializer("ends", {len + 1});
        auto axes = im.add_i64_initializer("axes", {2});
        out.push_back(make_node("Slice", {joined, starts, ends, axes}, {s.output}));
        return joined;
    }

    // A convolution with causal time padding reads the past frames from a delay line before it.
    std::expected<void, std::string> conv_node(const onnx::NodeProto& node) {
        const std::string& op = node.op_type();
        auto x_shape = shapes.find(node.input(0));
        std::vector<std::int64_t> kernel = graph_ints_attr(node, "kernel_shape");
        if (kernel.empty() && node.input_size() > 1)
            if (auto w = constants.find(node.input(1)); w != constants.end())
                kernel.assign(w->second->dims().begin() + 2, w->second->dims().end());
        if (kernel.empty()) return std::unexpected("a convolution's kernel size is unknown");
        const std::size_t spatial = kernel.size();
        // Pads list all the beginnings and then all the ends. For two spatial axes that is time
        // start, frequency start, time end, frequency end, so pads[spatial] is the padding after
        // the last frame.
        std::vector<std::int64_t> pads = graph_ints_attr(node, "pads");
        if (pads.empty()) pads.assign(spatial * 2, 0);
        std::vector<std::int64_t> strides = graph_ints_attr(node, "strides");
        std::vector<std::int64_t> dil = graph_ints_attr(node, "dilations");
        const std::int64_t kt = kernel[0];
        const std::int64_t dt = dil.empty() ? 1 : dil[0];
        const std::int64_t st = strides.empty() ? 1 : strides[0];
        // Without time padding the node only reads frames that a delay line before it
        // (a time pad) supplies, so it stays as it is.
        if (pads[0] == 0 && pads[spatial] == 0 && st == 1 && (kt == 1 || op == "Conv")) {
            rewritten.push_back(node);
            return {};
        }
        const auto* ap = graph_attr(node, "auto_pad");
        // A time stride would not give one output frame for each input frame, a transposed
        // convolution spreads a frame over later ones, and auto_pad leaves the true padding
        // unstated.
        if (op == "ConvTranspose" || st != 1 || (ap && ap->s() != "NOTSET"))
            return std::unexpected(fmt::format("node {} mixes frames in a way that cannot stream", node.name()));
        // A kernel of 3 frames with dilation 2 reaches 2 * (3 - 1) = 4 frames back. Padding
        // exactly that much before the first frame and none after the last means no output depends
        // on a later frame.
        const std::int64_t past = dt * (kt - 1);
        if (pads[0] != past || pads[spatial] != 0)
            return std::unexpected(fmt::format("node {} looks ahead in time and cannot stream", node.name()));
        if (x_shape == shapes.end()) return std::unexpected("a convolution's input shape is unknown");
        auto xs = shape_of(node.input(0));
        if (!xs) return std::unexpected(xs.error());
        // `past` is at least 1 here, because a node without any time padding has either been kept
        // or refused above. Zeros in the state stand for the zeros the padding would have
        // supplied.
        std::string joined = delay_line(rewritten, node.input(0), past, *xs, 0.0f);
        onnx::NodeProto conv = node;
        conv.set_input(0, joined);
        // The past frames now come from the delay line, so the time padding at the start goes. The
        // frequency padding stays as it was.
        for (auto& a : *conv.mutable_attribute())
            if (a.name() == "pads") a.set_ints(0, 0);
        rewritten.push_back(conv);
        return {};
    }

    // A constant time pad before the first frame becomes a delay line filled with the pad's value.
    std::expected<void, std::string> pad_node(const onnx::NodeProto& node) {
        std::vector<std::int64_t> pads;
        // Newer operator sets give the pads as a second input and older ones as an attribute, so
        // both places are tried.
        if (node.input_size() > 1)
            if (auto p = constants.find(node.input(1)); p != constants.end()) pads = graph_tensor_ints(*p->second);
        if (pads.empty()) pads = graph_ints_attr(node, "pads");
        const std::size_t rank = pads.size() / 2;
        // For four axes the pads are four beginnings and four ends, which puts the time axis at 2
        // and 6. A node that leaves that axis alone is kept as it is.
        if (rank != 4 || (pads[2] == 0 && pads[2 + rank] == 0)) {
            rewritten.push_back(node);
            return {};
        }
        const auto* mode = graph_attr(node, "mode");
        // Padding after the last frame would need to know where the sequence ends, a negative
        // value would cut frames off, and modes other than constant build the padding from the
        // signal itself.
        if ((mode && mode->s() != "constant") || pads[2 + rank] != 0 || pads[2] < 0)
            return std::unexpected(fmt::format("node {} pads the time axis in a way that cannot stream", node.name()));
        float fill = 0.0f;
        if (node.input_size() > 2 && !node.input(2).empty()) {
            auto c = constants.find(node.input(2));
            if (c == constants.end()) return std::unexpected("a time padding value is not constant");
            auto v = graph_tensor_floats(*c->second);
            // The state starts out filled with this value, so the first frames see the same past
            // as in the whole-sequence graph.
            if (!v.empty()) fill = v[0];
        }
        auto xs = shape_of(node.input(0));
        if (!xs) return std::unexpected(xs.error());
        std::string joined = delay_line(rewritten, node.input(0), pads[2], *xs, fill);
        std::vector<std::int64_t> new_pads = pads;
        // Only the time part is cleared: 0, 0, 2, 1, 0, 0, 0, 1 becomes 0, 0, 0, 1, 0, 0, 0, 1,
        // and the node goes on padding the frequency axis.
        new_pads[2] = 0;
        onnx::NodeProto pad = node;
        pad.set_input(0, joined);
        if (pad.input_size() > 1) {
            // A new initializer is made rather than the old one edited, because other nodes may
            // read the same pads.
            pad.set_input(1, im.add_i64_initializer("pads", new_pads));
        } else {
            for (auto& a : *pad.mutable_attribute())
                if (a.name() == "pads") a.set_ints(2, 0);
        }
        rewritten.push_back(pad);
        return {};
    }

    // A forward GRU keeps its hidden state between calls; other recurrent layers cannot stream.
    std::expected<void, std::string> recurrent_node(const onnx::NodeProto& node) {
        const std::string& op = node.op_type();
        if (op != "GRU") return std::unexpected(fmt::format("node {} ({}) cannot stream", node.name(), op));
        const auto* dir = graph_attr(node, "direction");
        const auto* layout = graph_attr(node, "layout");
        const auto* hidden = graph_attr(node, "hidden_size");
        // A backward pass would need the end of the sequence first. Layout 0 means the input is
        // ordered frames, batch, features, which the state's shape below relies on.
        if ((dir && dir->s() != "forward") || (layout && layout->i() != 0) || !hidden)
            return std::unexpected(fmt::format("node {} is a recurrent layer that cannot stream", node.name()));
        if (node.input_size() > 4 && !node.input(4).empty())
            return std::unexpected(fmt::format("node {} has sequence lengths and cannot stream", node.name()));
        auto xs = shape_of(node.input(0));
        if (!xs) return std::unexpected(xs.error());
        if (xs->size() != 3) return std::unexpected("a recurrent layer's input is not three-dimensional");
        std::vector<float> initial;
        if (node.input_size() > 5 && !node.input(5).empty()) {
            // A start state must be a constant, since its values are copied into the StateSpec now
            // and not computed when the network runs.
            auto c = constants.find(node.input(5));
            if (c == constants.end())
                return std::unexpected(fmt::format("node {} has a computed start state", node.name()));
            initial = graph_tensor_floats(*c->second);
        }
        // The state is shaped one direction, batch, hidden size. The batch is the second dimension
        // of the input.
        StateSpec s =
            add_state(node.name().empty() ? "gru" : node.name(), {1, (*xs)[1], hidden->i()}, 0.0f, std::move(initial));
        onnx::NodeProto gru = node;
        while (gru.input_size() < 6) gru.add_input("");
        // Input 5 of a GRU is its initial hidden state, and output 1 is the state after the last
        // frame. Empty names fill optional places in between, so the state lands in the right
        // slot.
        gru.set_input(5, s.input);
        while (gru.output_size() < 2) gru.add_output("");
        if (gru.output(1).empty()) {
            gru.set_output(1, s.output);
            rewritten.push_back(gru);
        } else {
            rewritten.push_back(gru);
            // The graph already uses this output under its own name, so the node keeps it and the
            // state receives a copy. Renaming it would cut off its readers.
            rewritten.push_back(make_node("Identity", {gru.output(1)}, {s.output}));
        }
        return {};
    }

    // The rewritten nodes replace the old ones; each state adds an input and an output.
    void write_back() {
        auto& g = im.g();
        g.clear_node();
        for (auto& n : rewritten) *g.add_node() = std::move(n);
        // State inputs and outputs go behind the existing ones, so output_name(0) still gives the
        // graph's own first output.
        for (const auto& s : im.states) {
            auto* in = g.add_input();
            in->set_name(s.input);
            graph_set_float_type(*in, s.shape);
            auto* out = g.add_output();
            out->set_name(s.output);
            graph_set_float_type(*out, s.shape);
        }
        // Shapes inferred for the whole-sequence form no longer hold.
        g.clear_value_info();
    }
};

// Meant to run once per graph: write_back declares every recorded state, so a second pass would
// declare the first pass's states again. After an error the graph may be partly changed.
std::expected<void, std::string> OnnxGraph::to_streaming() {
    Impl::Streaming s{*impl_};
    s.set_one_frame();
    if (auto shaped = s.infer_shapes(); !shaped) return shaped;
    s.find_constants();
    for (const auto& node : impl_->g().node()) {
        const std::string& op = node.op_type();
        // Starts out as success, so a node that is simply copied passes the check below.
        std::expected<void, std::string> done;
        if (op == "Conv" || op == "ConvTranspose") done = s.conv_node(node);
        else if (op == "Pad") done = s.pad_node(node);
        else if (op == "GRU" || op == "RNN" || op == "LSTM") done = s.recurrent_node(node);
        else s.rewritten.push_back(node);
        if (!done) return done;
    }
    s.write_back();
    return {};
}

// The node and the tensor it produces share one name, so later calls can refer to the result by
// it. Any kind other than "max" gives a sum.
std::expected<void, std::string> OnnxGraph::add_reduce(const std::string& node, const std::string& kind,
                                                       const std::string& input) {
    auto& im = *impl_;
    auto* n = im.g().add_node();
    n->set_name(node);
    n->set_op_type(kind == "max" ? "ReduceMax" : "ReduceSum");
    n->add_input(input);
    n->add_output(node);
    auto* keep = n->add_attribute();
    keep->set_name("keepdims");
    keep->set_type(onnx::AttributeProto::INT);
    // Keeping the reduced axis at length one preserves the four dimensions that run_networks
    // checks in the gains.
    keep->set_i(1);
    // The operators moved their axes from an attribute to an input at different versions:
    // ReduceSum at 13, ReduceMax at 18. At operator set 15 a sum therefore takes the input and a
    // maximum the attribute.
    const bool axes_as_input = (kind == "max") ? im.opset() >= 18 : im.opset() >= 13;
    if (axes_as_input) {
        n->add_input(im.add_i64_initializer("axes", {0}));
    } else {
        auto* axes = n->add_attribute();
        axes->set_name("axes");
        axes->set_type(onnx::AttributeProto::INTS);
        axes->add_ints(0);
    }
    return {};
}

std::expected<void, std::string> OnnxGraph::add_constant(const std::string& node,
                                                         const std::vector<std::int64_t>& shape,
                                                         const std::vector<float>& values) {
    // The number of values has to equal the product of the shape; four ones, as used for the mean,
    // need exactly one value.
    auto* n = impl_->g().add_node();
    n->set_name(node);
    n->set_op_type("Constant");
    n->add_output(node);
    auto* a = n->add_attribute();
    a->set_name("value");
    a->set_type(onnx::AttributeProto::TENSOR);
    auto* t = a->mutable_t();
    t->set_data_type(onnx::TensorProto::FLOAT);
    for (auto d : shape) t->add_dims(d);
    for (auto v : values) t->add_float_data(v);
    return {};
}

std::expected<void, std::string> OnnxGraph::add_mul(const std::string& node, const std::string& a,
                                                    const std::string& b) {
    auto* n = impl_->g().add_node();
    n->set_name(node);
    n->set_op_type("Mul");
    // The inputs are taken by name and not checked, so both tensors have to be in the graph
    // already.
    n->add_input(a);
    n->add_input(b);
    n->add_output(node);
    return {};
}

// Makes `name` the graph's first output and drops the others, apart from the state outputs,
// without which the memory could not be handed back after a call.
std::expected<void, std::string> OnnxGraph::select_output(const std::string& name) {
    auto& g = impl_->g();
    bool produced = false;
    // Only tensors that a node produces count, so the name of a graph input or an initializer is
    // refused.
    for (const auto& n : g.node())
        for (const auto& o : n.output())
            if (o == name) produced = true;
    if (!produced) return std::unexpected(fmt::format("no node named {}", name));
    std::set<std::string> keep;
    for (const auto& s : impl_->states) keep.insert(s.output);
    // The new list is built apart, because the loop below still reads the old outputs.
    google::protobuf::RepeatedPtrField<onnx::ValueInfoProto> outs;
    onnx::ValueInfoProto selected;
    selected.set_name(name);
    // The selected output is declared as float without a shape, as none was worked out for nodes
    // added after the streaming pass.
    selected.mutable_type()->mutable_tensor_type()->set_elem_type(onnx::TensorProto::FLOAT);
    *outs.Add() = selected;
    for (const auto& o : g.output())
        if (keep.contains(o.name())) *outs.Add() = o;
    *g.mutable_output() = outs;
    return {};
}

// The bytes hold the state inputs and outputs but not their start values, which the caller takes
// from states().
std::string OnnxGraph::serialize() const { return impl_->model.SerializeAsString(); }

}  // namespace dfnet

// C linkage keeps the symbol name plain, so it can be looked up by that text in the loaded module,
// and the visibility attribute keeps it exported. Both pointers are dereferenced without a check
// and must not be null.
extern "C" __attribute__((visibility("default"))) dfnet::GraphEngine* korvane_onnx_graph_parse(
    const std::vector<std::uint8_t>* bytes, std::string* error) {
    auto graph = dfnet::OnnxGraph::parse(*bytes);
    if (!graph) {
        *error = graph.error();
        // Null marks a failure and `error` is set just before; on success `error` is left
        // untouched and the graph belongs to the caller.
        return nullptr;
    }
    return *graph;
}
