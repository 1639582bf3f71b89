#include "dfnet/ort.hpp"

#include <onnxruntime_c_api.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>

namespace dfnet {

namespace {

struct OrtLoaded {
    const OrtApi* api = nullptr;
    OrtEnv* env = nullptr;
    std::string error;
};

const OrtLoaded& ort_loaded() {
    static OrtLoaded loaded = [] {
        OrtLoaded l;
        std::vector<std::string> candidates;
        if (const char* env = std::getenv("VEXEL_ORT_LIB"); env && *env) {
            candidates.emplace_back(env);
        } else {
            std::error_code ec;
            auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
            if (!ec) candidates.push_back((exe.parent_path() / "libonnxruntime.so").string());
            candidates.emplace_back("libonnxruntime.so");
        }
        void* handle = nullptr;
        for (const auto& c : candidates)
            if ((handle = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
        if (!handle) {
            l.error = "The inference library (ONNX Runtime) could not be opened.";
            return l;
        }
        using GetApiBase = const OrtApiBase* (*)();
        auto get = reinterpret_cast<GetApiBase>(dlsym(handle, "OrtGetApiBase"));
        const OrtApiBase* base = get ? get() : nullptr;
        l.api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
        if (!l.api) {
            l.error = "The inference library (ONNX Runtime) is not a usable version.";
            return l;
        }
        if (OrtStatus* st = l.api->CreateEnv(ORT_LOGGING_LEVEL_FATAL, "korvane", &l.env)) {
            l.error = std::string("The inference library could not start: ") + l.api->GetErrorMessage(st);
            l.api->ReleaseStatus(st);
            l.api = nullptr;
        }
        return l;
    }();
    return loaded;
}

// Turns a status into an error text and releases it.
std::string ort_take_error(const OrtApi* api, OrtStatus* st) {
    std::string s = api->GetErrorMessage(st);
    api->ReleaseStatus(st);
    return s;
}

// Releases a status whose failure changes nothing for the caller.
void ort_ignore(const OrtApi* api, OrtStatus* st) {
    if (st) api->ReleaseStatus(st);
}

}  // namespace

Tensor Tensor::zeros(std::vector<std::int64_t> shape) { return filled(std::move(shape), 0.0f); }

Tensor Tensor::filled(std::vector<std::int64_t> shape, float value) {
    Tensor t;
    t.shape = std::move(shape);
    t.data.assign(t.count(), value);
    return t;
}

std::size_t Tensor::count() const {
    return static_cast<std::size_t>(std::accumulate(shape.begin(), shape.end(), std::int64_t{1}, std::multiplies<>()));
}

std::expected<void, std::string> inference_library_available() {
    const auto& l = ort_loaded();
    if (!l.api) return std::unexpected(l.error);
    return {};
}

struct Session::Impl {
    const OrtApi* api = nullptr;
    OrtSession* session = nullptr;
    OrtMemoryInfo* memory = nullptr;
    std::vector<std::string> inputs, outputs;
    ~Impl() {
        if (session) api->ReleaseSession(session);
        if (memory) api->ReleaseMemoryInfo(memory);
    }
};

Session::Session() = default;
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

const std::vector<std::string>& Session::input_names() const { return impl_->inputs; }
const std::vector<std::string>& Session::output_names() const { return impl_->outputs; }

std::expected<Session, std::string> Session::create(const std::string& model_bytes) {
    const auto& l = ort_loaded();
    if (!l.api) return std::unexpected(l.error);
    const OrtApi* api = l.api;
    Session s;
    s.impl_ = std::make_unique<Impl>();
    s.impl_->api = api;
    OrtSessionOptions* opts = nullptr;
    if (OrtStatus* st = api->CreateSessionOptions(&opts)) return std::unexpected(ort_take_error(api, st));
    // One thread: the network runs per frame in a background job, and one thread keeps the
    // results the same on every machine.
    ort_ignore(api, api->SetIntraOpNumThreads(opts, 1));
    ort_ignore(api, api->SetInterOpNumThreads(opts, 1));
    ort_ignore(api, api->SetSessionGraphOptimizationLevel(opts, ORT_ENABLE_ALL));
    OrtStatus* st = api->CreateSessionFromArray(l.env, model_bytes.data(), model_bytes.size(), opts, &s.impl_->session);
    api->ReleaseSessionOptions(opts);
    if (st) return std::unexpected(ort_take_error(api, st));
    if (OrtStatus* m = api->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &s.impl_->memory))
        return std::unexpected(ort_take_error(api, m));
    OrtAllocator* alloc = nullptr;
    if (OrtStatus* a = api->GetAllocatorWithDefaultOptions(&alloc)) return std::unexpected(ort_take_error(api, a));
    std::size_t n_in = 0, n_out = 0;
    ort_ignore(api, api->SessionGetInputCount(s.impl_->session, &n_in));
    ort_ignore(api, api->SessionGetOutputCount(s.impl_->session, &n_out));
    for (std::size_t i = 0; i < n_in + n_out; ++i) {
        char* name = nullptr;
        OrtStatus* ns = i < n_in ? api->SessionGetInputName(s.impl_->session, i, alloc, &name)
                                 : api->SessionGetOutputName(s.impl_->session, i - n_in, alloc, &name);
        if (ns) return std::unexpected(ort_take_error(api, ns));
        (i < n_in ? s.impl_->inputs : s.impl_->outputs).emplace_back(name);
        ort_ignore(api, api->AllocatorFree(alloc, name));
    }
    return s;
}

std::expected<std::vector<Tensor>, std::string> Session::run(const std::vector<const Tensor*>& inputs,
                                                            const std::vector<std::string>& outputs) {
    const OrtApi* api = impl_->api;
    if (inputs.size() != impl_->inputs.size()) return std::unexpected("wrong number of network inputs");
    std::vector<OrtValue*> in_values(inputs.size(), nullptr);
    std::vector<OrtValue*> out_values(outputs.size(), nullptr);
    auto release = [&] {
        for (auto* v : in_values)
            if (v) api->ReleaseValue(v);
        for (auto* v : out_values)
            if (v) api->ReleaseValue(v);
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Tensor& t = *inputs[i];
        if (t.data.size() != t.count()) {
            release();
            return std::unexpected("a network input does not match its shape");
        }
        if (OrtStatus* st = api->CreateTensorWithDataAsOrtValue(
                impl_->memory, const_cast<float*>(t.data.data()), t.data.size() * sizeof(float), t.shape.data(),
                t.shape.size(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &in_values[i])) {
            release();
            return std::unexpected(ort_take_error(api, st));
        }
    }
    std::vector<const char*> in_names, out_names;
    for (const auto& n : impl_->inputs) in_names.push_back(n.c_str());
    for (const auto& n : outputs) out_names.push_back(n.c_str());
    std::vector<const OrtValue*> in_const(in_values.begin(), in_values.end());
    if (OrtStatus* st = api->Run(impl_->session, nullptr, in_names.data(), in_const.data(), in_const.size(),
                                 out_names.data(), out_names.size(), out_values.data())) {
        release();
        return std::unexpected(ort_take_error(api, st));
    }
    std::vector<Tensor> result(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        OrtTensorTypeAndShapeInfo* info = nullptr;
        if (OrtStatus* st = api->GetTensorTypeAndShape(out_values[i], &info)) {
            release();
            return std::unexpected(ort_take_error(api, st));
        }
        ONNXTensorElementDataType type{};
        ort_ignore(api, api->GetTensorElementType(info, &type));
        std::size_t dims = 0;
        ort_ignore(api, api->GetDimensionsCount(info, &dims));
        result[i].shape.resize(dims);
        ort_ignore(api, api->GetDimensions(info, result[i].shape.data(), dims));
        api->ReleaseTensorTypeAndShapeInfo(info);
        if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
            release();
            return std::unexpected("a network output is not a 32-bit float tensor");
        }
        float* data = nullptr;
        if (OrtStatus* st = api->GetTensorMutableData(out_values[i], reinterpret_cast<void**>(&data))) {
            release();
            return std::unexpected(ort_take_error(api, st));
        }
        result[i].data.assign(data, data + result[i].count());
    }
    release();
    return result;
}

}  // namespace dfnet
