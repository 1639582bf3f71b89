#pragma once
// What a reader of a person's file could not read, told as a value for the caller to word: the kind
// of fault, FFmpeg's or the system's error code, and the times it concerns. Never the library's words.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace media {

// Where a source could not be read cleanly, in source seconds: sorted stretches, joined where they
// overlap or lie within a second of each other, and the errors FFmpeg reported in them.
class ReadDamage {
public:
    void add(double from, double to, uint64_t errors);
    void add(const ReadDamage& other);
    void add_errors(uint64_t errors) { errors_ += errors; }
    [[nodiscard]] bool empty() const { return stretches_.empty(); }
    [[nodiscard]] const std::vector<std::pair<double, double>>& stretches() const { return stretches_; }
    [[nodiscard]] uint64_t errors() const { return errors_; }

private:
    std::vector<std::pair<double, double>> stretches_;
    uint64_t errors_ = 0;
};

struct SourceFault {
    enum class Kind : uint8_t {
        pictures_left_out,  // its pictures couldn't be opened: its layers stay empty
        picture_skipped,    // a picture of it couldn't be converted: the layer is left out of that frame
        sound_left_out,     // its sound couldn't be opened: its clips are silent
        look_left_out,      // a look file (LUT) that can't be read: the layer is drawn without it
        stopped,            // its pictures ended at `at`, before the length its header states; the last was held
        changed,            // it was written over while the video was made; what was read before `at` was held
        damaged,            // it couldn't be read cleanly in `damage`'s stretches
    };
    Kind kind = Kind::pictures_left_out;
    int code = 0;   // the error's code (AVERROR) where one was returned
    double at = 0;  // source seconds, for stopped and changed
    ReadDamage damage;
};

// Told about a file a job could not use as it should; from any of the job's threads.
using SourceFaultSink = std::function<void(const std::filesystem::path& file, const SourceFault& fault)>;

}  // namespace media
