#pragma once
// A thin layer over the ONNX Runtime C API. The library is opened by path at run time:
// $VEXEL_ORT_LIB when set, else "libonnxruntime.so" beside the program, else the copy the build was
// configured with (the pinned package), else the loader's search path.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dfnet {

struct Tensor {
    std::vector<std::int64_t> shape;
    std::vector<float> data;

    [[nodiscard]] static Tensor zeros(std::vector<std::int64_t> shape);
    [[nodiscard]] static Tensor filled(std::vector<std::int64_t> shape, float value);
    [[nodiscard]] std::size_t count() const;
};

// Whether the inference library can be opened; the error is a sentence.
[[nodiscard]] std::expected<void, std::string> inference_library_available();

// The files the search above tries, in its order (the loader's search path left out): only
// $VEXEL_ORT_LIB when it is set.
[[nodiscard]] std::vector<std::filesystem::path> inference_library_candidates();

// Opens the inference library from one given path, once per process: when a library is already
// open (by this call or by the search above) it is reused. Needs ONNX Runtime 1.17 or later. The
// error is the loader's own text and names the path.
[[nodiscard]] std::expected<void, std::string> open_inference_library(const std::filesystem::path& library);

// Where the first attempt to open the library is told, once per process: "ONNX Runtime loaded from
// {path}" or "ONNX Runtime not loaded: {reason}". The library is opened only when a feature needs it,
// so the editor's log says where it was found at that moment rather than at start.
void set_inference_library_report(void (*report)(const std::string& line));

// Session settings for models opened from a file; the defaults are the runtime's own.
struct SessionSettings {
    int intra_threads = 1;
    int inter_threads = 1;
    std::vector<std::pair<std::string, std::string>> config;  // session configuration entries
};

// One named input: a shape and borrowed data of one of the two element types.
struct NamedInput {
    std::string name;
    std::vector<std::int64_t> shape;
    std::variant<std::span<const float>, std::span<const std::int64_t>> data;
};

class Session {
public:
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;

    [[nodiscard]] static std::expected<Session, std::string> create(const std::string& model_bytes);
    // Opens a model file with the given settings on the library already opened.
    [[nodiscard]] static std::expected<Session, std::string> open_file(const std::filesystem::path& model,
                                                                       const SessionSettings& settings);
    [[nodiscard]] const std::vector<std::string>& input_names() const;
    [[nodiscard]] const std::vector<std::string>& output_names() const;
    // Runs with the inputs in the session's input order; gives the named outputs.
    [[nodiscard]] std::expected<std::vector<Tensor>, std::string> run(const std::vector<const Tensor*>& inputs,
                                                                      const std::vector<std::string>& outputs);
    // Runs with inputs given by name; gives the named outputs, which must hold 32-bit floats.
    [[nodiscard]] std::expected<std::vector<Tensor>, std::string> run_named(const std::vector<NamedInput>& inputs,
                                                                            const std::vector<std::string>& outputs);

private:
    [[nodiscard]] std::expected<void, std::string> describe();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dfnet
