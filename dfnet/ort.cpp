/*
 * Loads ONNX Runtime at run time with dlopen and wraps its C API in tensors and sessions that
 * report failures as std::expected texts. One process-wide state, guarded by a mutex, holds the
 * API table and the environment; opening a session goes through it and starts the library search
 * if nothing is loaded yet. Opening a session also reads its input and output names, which the
 * positional run relies on. Both run variants wrap the caller's buffers as runtime values without
 * copying, then share one helper that runs the network, copies the float outputs and releases
 * every value.
 */
#include "dfnet/ort.hpp"

#include <onnxruntime_c_api.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>

#ifndef KORVANE_ORT_DEFAULT_LIB
#define KORVANE_ORT_DEFAULT_LIB ""
#endif

namespace dfnet {

namespace {

// Either api and env are both set, or api is null and error may say why. Callers test api alone.
struct OrtLoaded {
    const OrtApi* api = nullptr;
    OrtEnv* env = nullptr;
    std::string path;  // as the loader resolved it
    std::string error;
};

// One library per process: whoever opens it first (the search below or a caller with a path)
// decides which, and everyone after reuses it.
std::mutex ort_mutex;
OrtLoaded ort_state;
// Set once the search has begun, so a failed search is not repeated on each call. It does not stop
// open_inference_library, which looks only at ort_state.api.
bool ort_searched = false;
// Atomic because set_inference_library_report stores it without taking ort_mutex.
std::atomic<void (*)(const std::string&)> ort_report{nullptr};
bool ort_reported = false;  // under ort_mutex

// Tells the first outcome; called with ort_mutex held.
void report_first(const OrtLoaded& l) {
    if (ort_reported) return;
    // Marked even when no callback is installed: a callback set after the first outcome hears
    // nothing of it.
    ort_reported = true;
    if (auto* report = ort_report.load())
        report(l.api ? "ONNX Runtime loaded from " + l.path : "ONNX Runtime not loaded: " + l.error);
}

// Opens `path` and starts the environment; the error is the loader's text and names the path.
std::expected<OrtLoaded, std::string> ort_open_path(const std::string& path) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the library's symbols from being used to resolve those of other libraries.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::string text = why ? why : "cannot be opened";
        // glibc already starts its text with the path; keep one copy of it.
        if (text.rfind(path, 0) != 0) text = path + ": " + text;
        return std::unexpected(text);
    }
    // Every refusal after a successful dlopen goes through this, so a rejected library does not
    // stay open while the next candidate is tried.
    auto fail = [&](std::string text) -> std::expected<OrtLoaded, std::string> {
        dlclose(handle);
        return std::unexpected(std::move(text));
    };
    using GetApiBase = const OrtApiBase* (*)();
    auto get = reinterpret_cast<GetApiBase>(dlsym(handle, "OrtGetApiBase"));
    if (!get) return fail(path + " does not export OrtGetApiBase");
    const OrtApiBase* base = get();
    const char* version = base && base->GetVersionString ? base->GetVersionString() : nullptr;
    if (!version) return fail(path + ": the ONNX Runtime version could not be read");
    unsigned major = 0, minor = 0;
    if (std::sscanf(version, "%u.%u", &major, &minor) != 2)
        return fail(path + ": the ONNX Runtime version \"" + std::string(version) + "\" could not be read");
    // Compares numbers, not text: "1.16.3" reads as 1 and 16 and is refused, "1.17.0" passes, and
    // so does any 2.x.
    if (major < 1 || (major == 1 && minor <= 16))
        return fail(path + ": ONNX Runtime 1.17 or later is required, found " + version);
    OrtLoaded l;
    l.path = path;
    // Asks the loader for the real file, since a bare name such as libonnxruntime.so says nothing
    // about which copy was found. If the loader gives no name, the requested path stands.
    if (link_map* map = nullptr; dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        l.path = map->l_name;
    // Returns null when the library is older than the headers this was built with, even if it
    // passed the version check above.
    l.api = base->GetApi(ORT_API_VERSION);
    if (!l.api)
        return fail(path + ": ONNX Runtime " + version + " does not offer API version " +
                    std::to_string(ORT_API_VERSION));
    // On failure the message is copied before the status is released, and the status is released
    // before the library that made it is closed.
    if (OrtStatus* st = l.api->CreateEnv(ORT_LOGGING_LEVEL_FATAL, "default", &l.env)) {
        std::string text = l.api->GetErrorMessage(st);
        l.api->ReleaseStatus(st);
        return fail(text);
    }
    // The library stays open for the life of the process.
    return l;
}

// Searches on the first call and afterwards returns the remembered result, good or bad. The first
// candidate that opens and passes the checks wins, so the order of the list matters.
const OrtLoaded& ort_loaded() {
    std::lock_guard lock(ort_mutex);
    if (ort_state.api || ort_searched) return ort_state;
    ort_searched = true;
    std::vector<std::filesystem::path> candidates = inference_library_candidates();
    // The bare name leaves the lookup to the loader's own search path and comes last. With the
    // variable set it is left out, so a wrong path there fails instead of falling back to another
    // copy.
    if (!std::getenv("VEXEL_ORT_LIB")) candidates.emplace_back("libonnxruntime.so");
    bool opened_any = false;
    for (const auto& c : candidates) {
        auto l = ort_open_path(c.native());
        if (l) {
            ort_state = *l;
            report_first(ort_state);
            return ort_state;
        }
        // Tells a file that could not be opened from one that was found but refused, by the
        // loader's wording. One refused candidate is enough to choose the "not a usable version"
        // text below.
        if (l.error().find("cannot open shared object") == std::string::npos) opened_any = true;
    }
    ort_state.error = opened_any ? "The inference library (ONNX Runtime) is not a usable version."
                                 : "The inference library (ONNX Runtime) could not be opened.";
    report_first(ort_state);
    return ort_state;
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
    // Reads the shape just moved into t; the parameter is empty by now.
    t.data.assign(t.count(), value);
    return t;
}

// The product of the dimensions: {2, 3, 4} gives 24, any zero dimension gives 0, and an empty
// shape gives 1, as for a scalar. The 64-bit start value keeps the product in 64 bits.
std::size_t Tensor::count() const {
    return static_cast<std::size_t>(std::accumulate(shape.begin(), shape.end(), std::int64_t{1}, std::multiplies<>()));
}

std::expected<void, std::string> inference_library_available() {
    const auto& l = ort_loaded();
    if (!l.api) return std::unexpected(l.error);
    return {};
}

std::vector<std::filesystem::path> inference_library_candidates() {
    // Set, the variable alone decides, even when it names nothing.
    if (const char* env = std::getenv("VEXEL_ORT_LIB")) {
        if (!*env) return {};
        return {std::filesystem::path(env)};
    }
    std::vector<std::filesystem::path> candidates;
    // With an error code read_symlink does not throw; if the link cannot be read, this candidate
    // is just left out.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back(exe.parent_path() / "libonnxruntime.so");
    // A program run from its build folder finds the pinned package's copy.
    if (const std::filesystem::path built(KORVANE_ORT_DEFAULT_LIB); !built.empty()) candidates.push_back(built);
    return candidates;
}

// Succeeds without looking at the path when a library is already loaded. A failure leaves the
// shared state as it was, so another path or the normal search can still be tried.
std::expected<void, std::string> open_inference_library(const std::filesystem::path& library) {
    std::lock_guard lock(ort_mutex);
    if (ort_state.api) return {};
    auto l = ort_open_path(library.native());
    if (!l) return std::unexpected(std::move(l.error()));
    ort_state = *l;
    report_first(ort_state);
    return {};
}

// Must be set before the first load attempt to hear its outcome; null turns the report off.
void set_inference_library_report(void (*report)(const std::string& line)) { ort_report.store(report); }

// Owns the session and the memory description; api is borrowed from the process-wide state. Since
// the destructor skips null members, a Session abandoned halfway through opening cleans up
// whatever it had already made.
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

namespace {

// Runs the session on input values already made and copies the outputs, which must hold 32-bit
// floats; `not_float` words the error for the output of that name. Every input value is released.
std::expected<std::vector<Tensor>, std::string> run_float_outputs(const OrtApi* api, OrtSession* session,
                                                                  const std::vector<const char*>& in_names,
                                                                  std::vector<OrtValue*>& in_values,
                                                                  const std::vector<std::string>& outputs,
                                                                  std::string (*not_float)(const std::string& output)) {
    // Null entries ask Run to allocate the outputs itself. They also let release_all skip outputs
    // that were never made.
    std::vector<OrtValue*> out_values(outputs.size(), nullptr);
    auto release_all = [&] {
        for (auto* v : in_values)
            if (v) api->ReleaseValue(v);
        for (auto* v : out_values)
            if (v) api->ReleaseValue(v);
    };
    std::vector<const char*> out_names;
    for (const auto& n : outputs) out_names.push_back(n.c_str());
    // Run wants pointers to const values, so the list is copied; in_values keeps the pointers that
    // are released later. Its size also serves as the length of in_names, so the two must match.
    std::vector<const OrtValue*> in_const(in_values.begin(), in_values.end());
    if (OrtStatus* st = api->Run(session, nullptr, in_names.data(), in_const.data(), in_const.size(), out_names.data(),
                                 out_names.size(), out_values.data())) {
        release_all();
        return std::unexpected(ort_take_error(api, st));
    }
    std::vector<Tensor> result(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        OrtTensorTypeAndShapeInfo* info = nullptr;
        if (OrtStatus* st = api->GetTensorTypeAndShape(out_values[i], &info)) {
            release_all();
            return std::unexpected(ort_take_error(api, st));
        }
        // The zero value is the undefined element type, so if the query below fails, the float
        // check refuses the output.
        ONNXTensorElementDataType type{};
        ort_ignore(api, api->GetTensorElementType(info, &type));
        std::size_t dims = 0;
        ort_ignore(api, api->GetDimensionsCount(info, &dims));
        // GetDimensions writes straight into the shape, so it must have its full length first.
        result[i].shape.resize(dims);
        ort_ignore(api, api->GetDimensions(info, result[i].shape.data(), dims));
        std::size_t count = 0;
        ort_ignore(api, api->GetTensorShapeElementCount(info, &count));
        // Released before the type check, so that none of the returns below has to do it.
        api->ReleaseTensorTypeAndShapeInfo(info);
        if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
            release_all();
            return std::unexpected(not_float(outputs[i]));
        }
        float* data = nullptr;
        // An output with no elements keeps its shape and gets empty data.
        if (count > 0) {
            if (OrtStatus* st = api->GetTensorMutableData(out_values[i], reinterpret_cast<void**>(&data))) {
                release_all();
                return std::unexpected(ort_take_error(api, st));
            }
            // The buffer belongs to the output value and goes away with release_all, hence the
            // copy.
            result[i].data.assign(data, data + count);
        }
    }
    release_all();
    return result;
}

}  // namespace

// Defaulted here, where Impl is a complete type and can be destroyed. A moved-from Session has no
// Impl, so its other methods must not be called.
Session::Session() = default;
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

const std::vector<std::string>& Session::input_names() const { return impl_->inputs; }
const std::vector<std::string>& Session::output_names() const { return impl_->outputs; }

// Finishes a session whose handle is already made: creates the memory description that both run
// variants need and reads the names in the model's own order.
std::expected<void, std::string> Session::describe() {
    const OrtApi* api = impl_->api;
    Session& s = *this;
    if (OrtStatus* m = api->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &s.impl_->memory))
        return std::unexpected(ort_take_error(api, m));
    OrtAllocator* alloc = nullptr;
    if (OrtStatus* a = api->GetAllocatorWithDefaultOptions(&alloc)) return std::unexpected(ort_take_error(api, a));
    std::size_t n_in = 0, n_out = 0;
    ort_ignore(api, api->SessionGetInputCount(s.impl_->session, &n_in));
    ort_ignore(api, api->SessionGetOutputCount(s.impl_->session, &n_out));
    // One loop covers both lists: with two inputs and one output, i = 0 and 1 are inputs and i = 2
    // becomes output 0.
    for (std::size_t i = 0; i < n_in + n_out; ++i) {
        char* name = nullptr;
        OrtStatus* ns = i < n_in ? api->SessionGetInputName(s.impl_->session, i, alloc, &name)
                                 : api->SessionGetOutputName(s.impl_->session, i - n_in, alloc, &name);
        if (ns) return std::unexpected(ort_take_error(api, ns));
        (i < n_in ? s.impl_->inputs : s.impl_->outputs).emplace_back(name);
        // The runtime allocated the name with this allocator, so it must be given back to the same
        // one once copied.
        ort_ignore(api, api->AllocatorFree(alloc, name));
    }
    return {};
}

std::expected<Session, std::string> Session::open_file(const std::filesystem::path& model,
                                                       const SessionSettings& settings) {
    const auto& l = ort_loaded();
    if (!l.api) return std::unexpected(l.error);
    const OrtApi* api = l.api;
    Session s;
    s.impl_ = std::make_unique<Impl>();
    s.impl_->api = api;
    OrtSessionOptions* opts = nullptr;
    if (OrtStatus* st = api->CreateSessionOptions(&opts)) return std::unexpected(ort_take_error(api, st));
    // Releases the options on every return below, including success; the finished session does not
    // need them.
    std::unique_ptr<OrtSessionOptions, void (*)(OrtSessionOptions*)> hold(opts, api->ReleaseSessionOptions);
    if (OrtStatus* st = api->SetIntraOpNumThreads(opts, settings.intra_threads))
        return std::unexpected(ort_take_error(api, st));
    if (OrtStatus* st = api->SetInterOpNumThreads(opts, settings.inter_threads))
        return std::unexpected(ort_take_error(api, st));
    for (const auto& [key, value] : settings.config)
        if (OrtStatus* st = api->AddSessionConfigEntry(opts, key.c_str(), value.c_str()))
            return std::unexpected(ort_take_error(api, st));
    if (OrtStatus* st = api->CreateSession(l.env, model.c_str(), opts, &s.impl_->session))
        return std::unexpected(ort_take_error(api, st));
    // Runs last because it queries the session. If it fails, s is destroyed and takes the session
    // with it.
    if (auto d = s.describe(); !d) return std::unexpected(std::move(d.error()));
    return s;
}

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
    // Comes before the status check, so the options are released whether or not the session was
    // made.
    api->ReleaseSessionOptions(opts);
    if (st) return std::unexpected(ort_take_error(api, st));
    if (auto d = s.describe(); !d) return std::unexpected(std::move(d.error()));
    return s;
}

// Matches inputs by name and takes floats or 64-bit integers. The runtime values point into the
// caller's data, which must stay alive and unchanged until the call returns.
std::expected<std::vector<Tensor>, std::string> Session::run_named(const std::vector<NamedInput>& inputs,
                                                                   const std::vector<std::string>& outputs) {
    const OrtApi* api = impl_->api;
    std::vector<OrtValue*> in_values(inputs.size(), nullptr);
    // Only for failures while the inputs are being built; once run_float_outputs is called, it
    // releases them.
    auto release = [&] {
        for (auto* v : in_values)
            if (v) api->ReleaseValue(v);
    };
    std::vector<const char*> in_names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const NamedInput& in = inputs[i];
        in_names.push_back(in.name.c_str());
        void* data = nullptr;
        std::size_t bytes = 0, count = 0;
        ONNXTensorElementDataType type{};
        if (const auto* f = std::get_if<std::span<const float>>(&in.data)) {
            // The API takes a non-const pointer even for inputs, here and in the integer case.
            data = const_cast<float*>(f->data());
            count = f->size();
            bytes = count * sizeof(float);
            type = ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT;
        } else {
            const auto& v = std::get<std::span<const std::int64_t>>(in.data);
            data = const_cast<std::int64_t*>(v.data());
            count = v.size();
            bytes = count * sizeof(std::int64_t);
            type = ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
        }
        std::int64_t want = 1;
        for (auto d : in.shape) want *= d;
        // Shape {2, 3} needs exactly 6 values and an empty shape needs 1. A negative product, as
        // from {-1, 4}, is refused before the cast could turn it into a huge count.
        if (want < 0 || static_cast<std::size_t>(want) != count) {
            release();
            return std::unexpected("the input " + in.name + " does not match its shape");
        }
        if (OrtStatus* st = api->CreateTensorWithDataAsOrtValue(impl_->memory, data, bytes, in.shape.data(),
                                                                in.shape.size(), type, &in_values[i])) {
            release();
            return std::unexpected(ort_take_error(api, st));
        }
    }
    return run_float_outputs(api, impl_->session, in_names, in_values, outputs, [](const std::string& output) {
        return "the output " + output + " does not hold 32-bit floats";
    });
}

// Matches inputs by position, in the order of input_names(), and takes floats only. The pointers
// must not be null, and the tensors must outlive the call because their data is not copied.
std::expected<std::vector<Tensor>, std::string> Session::run(const std::vector<const Tensor*>& inputs,
                                                             const std::vector<std::string>& outputs) {
    const OrtApi* api = impl_->api;
    // The names come from the model and the values from the caller, so differing counts would pair
    // them wrongly or read past the names.
    if (inputs.size() != impl_->inputs.size()) return std::unexpected("wrong number of network inputs");
    std::vector<OrtValue*> in_values(inputs.size(), nullptr);
    auto release = [&] {
        for (auto* v : in_values)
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
    std::vector<const char*> in_names;
    for (const auto& n : impl_->inputs) in_names.push_back(n.c_str());
    return run_float_outputs(api, impl_->session, in_names, in_values, outputs, [](const std::string&) {
        return std::string("a network output is not a 32-bit float tensor");
    });
}

}  // namespace dfnet
