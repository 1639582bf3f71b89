#pragma once
// A thin layer over the ONNX Runtime C API. The library is opened by path at run time:
// $VEXEL_ORT_LIB when set, else "libonnxruntime.so" beside the program, else the loader's
// search path.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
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

class Session {
public:
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;

    [[nodiscard]] static std::expected<Session, std::string> create(const std::string& model_bytes);
    [[nodiscard]] const std::vector<std::string>& input_names() const;
    [[nodiscard]] const std::vector<std::string>& output_names() const;
    // Runs with the inputs in the session's input order; gives the named outputs.
    [[nodiscard]] std::expected<std::vector<Tensor>, std::string> run(const std::vector<const Tensor*>& inputs,
                                                                     const std::vector<std::string>& outputs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dfnet
