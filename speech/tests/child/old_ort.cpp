// A library that answers like ONNX Runtime 1.16, which the voice engine refuses.
#include <cstdint>

namespace {

struct OldApiBase {
    const void* (*GetApi)(std::uint32_t);
    const char* (*GetVersionString)();
};

const void* old_get_api(std::uint32_t) { return nullptr; }
const char* old_version() { return "1.16.3"; }

const OldApiBase old_base{old_get_api, old_version};

}  // namespace

extern "C" __attribute__((visibility("default"))) const OldApiBase* OrtGetApiBase() { return &old_base; }
