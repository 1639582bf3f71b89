#pragma once
// The voice clean-up network's record: three ONNX graphs and the parsed configuration,
// read from one gzip-compressed tar archive.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace dfnet {

// A failure of the network layer. `fault` marks an internal inconsistency that ends the
// calling job (it reports a crash); otherwise it is an ordinary error value.
struct Failure {
    std::string text;
    bool fault = false;
};

// Sections in square brackets, each a map of key to text value.
struct IniDocument {
    std::map<std::string, std::map<std::string, std::string>> sections;

    [[nodiscard]] bool has_section(const std::string& name) const { return sections.contains(name); }
    [[nodiscard]] const std::string* find(const std::string& section, const std::string& key) const;
};

[[nodiscard]] std::expected<IniDocument, std::string> parse_ini(std::string_view text);

struct DfnetParams {
    IniDocument config;
    std::vector<std::uint8_t> enc_onnx;
    std::vector<std::uint8_t> erb_dec_onnx;
    std::vector<std::uint8_t> df_dec_onnx;

    // Reads any gzip-compressed tar archive laid out like the stored model, within the caps below:
    // an archive past them is refused with a sentence before it can take the memory it claims.
    [[nodiscard]] static std::expected<DfnetParams, Failure> from_archive(std::span<const std::uint8_t> bytes);
    // Reads the stored model archive (see model_archive_path). A missing archive is an error
    // value with a plain sentence; an unreadable one is a fault.
    [[nodiscard]] static std::expected<DfnetParams, Failure> load();
};

// The most an archive may unpack to, in bytes, and the most entries it may hold (the stored model
// unpacks to about 8.6 MB in five entries). The archive file itself may be no larger than the first.
inline constexpr std::uint64_t kModelArchiveMaxUnpacked = 64ull << 20;
inline constexpr std::size_t kModelArchiveMaxEntries = 64;
inline constexpr const char* kModelArchiveTooLargeText =
    "The voice clean-up model is damaged: it unpacks to far more than a model holds.";

// The file name of the stored archive.
inline constexpr const char* kModelArchiveName = "DeepFilterNet3_onnx.tar.gz";
// The sentence a person sees when the archive is not installed.
inline constexpr const char* kModelMissingText = "The voice clean-up model is missing.";

// Where the stored archive is looked for: $KORVANE_DFNET_MODEL when set, else
// "DeepFilterNet3_onnx.tar.gz" in the folder of the running program.
[[nodiscard]] std::filesystem::path model_archive_path();

// The smoothing factor of the feature normalisation derived from its time constant.
[[nodiscard]] float norm_alpha_from_tau(std::uint64_t sr, std::uint64_t hop_size, float tau);

// Configuration look-ups. A missing section or key is a fault; a value that does not parse
// is an error value.
[[nodiscard]] std::expected<std::uint64_t, Failure> config_unsigned(const IniDocument& doc, const std::string& section,
                                                                    const std::string& key);
[[nodiscard]] std::expected<float, Failure> config_float(const IniDocument& doc, const std::string& section,
                                                         const std::string& key);
// `key` from section df, falling back to section deepfilternet.
[[nodiscard]] std::expected<std::uint64_t, Failure> config_unsigned_df_fallback(const IniDocument& doc,
                                                                                const std::string& key);
// `norm_alpha` from section df, or derived from `norm_tau`.
[[nodiscard]] std::expected<float, Failure> config_norm_alpha(const IniDocument& doc);

// Diagnostic records of the network. The editor leaves the level off, so nothing is written
// unless a caller (a test) installs a sink.
enum class LogLevel : std::uint8_t { Off, Warn, Info, Debug, Trace };
void set_log_sink(LogLevel level, void (*sink)(LogLevel, const std::string&));
void log_record(LogLevel level, const std::string& text);
[[nodiscard]] bool log_enabled(LogLevel level);

}  // namespace dfnet
