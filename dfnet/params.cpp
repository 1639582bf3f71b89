/*
 * Turns a gzip-compressed tar archive into three model byte buffers and a parsed configuration,
 * then reads typed numbers out of that configuration. load finds the archive, checks its size and
 * hands its bytes to from_archive, which sorts entries by file name and passes the configuration
 * text to parse_ini. The config_ functions work on the resulting IniDocument alone and do not
 * touch the archive. Failures travel back as values, and the size-cap failure is recognised by its
 * text, so that text must pass through unchanged. The log level and sink are the state kept here
 * between calls.
 */
#include "dfnet/params.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <ini.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "base/late_library.hpp"

namespace dfnet {

namespace {

// Level and sink are separate atomics, so one thread can write a record while another changes
// them; the two do not change as one step.
std::atomic<LogLevel> g_log_level{LogLevel::Off};
std::atomic<void (*)(LogLevel, const std::string&)> g_log_sink{nullptr};

// Decodes each sequence to its code point, so that a well-shaped but forbidden encoding is caught
// too. E2 82 AC builds up as 0x2, 0x82, 0x20AC and passes. Empty text is valid.
bool params_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as 0x80 or 0xFF. The length is held against the end of the text before the inner
        // loop reads on.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past 0x10FFFF. C0 80 decodes to 0, below
        // the two-byte minimum of 0x80, and ED A0 80 decodes to the surrogate 0xD800.
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// The member's path in double quotes, quotes and control characters escaped.
std::string params_quoted(std::string_view path) {
    std::string out = "\"";
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Trailing slashes go first, so "tmp/export/" gives "export" rather than an empty name; "/" alone
// gives an empty name.
std::string params_filename(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Owns the reader, so the early returns in from_archive free it. Copying is barred because two
// owners would free it twice.
struct ArchiveHandle {
    archive* a = archive_read_new();
    ~ArchiveHandle() { archive_read_free(a); }
    ArchiveHandle() = default;
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;
};

// libarchive gives null when it has no message recorded, and a std::string cannot be built from
// null.
std::string params_cause(archive* a) {
    const char* s = archive_error_string(a);
    return s ? s : "unknown archive error";
}

}  // namespace

// Null stands for a missing section and a missing key alike, so callers that must tell them apart
// ask has_section first. The pointer aims into the document's own map and lasts only as long as
// that entry.
const std::string* IniDocument::find(const std::string& section, const std::string& key) const {
    auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::expected<IniDocument, std::string> parse_ini(std::string_view text) {
    if (!params_valid_utf8(text)) return std::unexpected("stream did not contain valid UTF-8");
    // The parser needs null-terminated text, which a string_view does not promise.
    std::string copy(text);
    IniDocument doc;
    // The lambda captures nothing, so it converts to the plain C callback the parser takes, and
    // the document travels through the user pointer. Returning 1 means the line was accepted; 0
    // would be reported as an error on that line.
    auto handler = [](void* user, const char* section, const char* name, const char* value) -> int {
        auto* d = static_cast<IniDocument*>(user);
        // Indexing creates the section when it is first met, and a key that comes twice keeps its
        // later value.
        auto& sec = d->sections[section ? section : ""];
        if (name) sec[name] = value ? value : "";
        return 1;
    };
    int rc = ini_parse_string(copy.c_str(), handler, &doc);
    // A positive result is the number of the first bad line; a negative one is a failure not tied
    // to a line.
    if (rc > 0) return std::unexpected(fmt::format("syntax error on line {}", rc));
    if (rc < 0) return std::unexpected("the configuration could not be read");
    return doc;
}

// The functions that stand for libarchive's (dfnet/CMakeLists.txt).
extern "C" const base::LateImports late_archive_imports;

std::expected<DfnetParams, Failure> DfnetParams::from_archive(std::span<const std::uint8_t> bytes) {
    // Must come before the first archive call, which the constructor of ArchiveHandle already
    // makes.
    if (const auto& library = base::open_late_imports(late_archive_imports); !library)
        return std::unexpected(Failure{"The models can't be unpacked: the archive library could not be opened (" +
                                       library.error() + ")."});
    ArchiveHandle h;
    archive_read_support_filter_gzip(h.a);
    archive_read_support_format_tar(h.a);
    // The reader works on the caller's bytes without copying them, so they must stay in place
    // until the handle is freed.
    if (archive_read_open_memory(h.a, bytes.data(), bytes.size()) != ARCHIVE_OK)
        return std::unexpected(Failure{"Could not extract models from tar file. " + params_cause(h.a)});
    DfnetParams params;
    std::vector<std::uint8_t> chunk(32 * 1024);
    // Counted as the bytes come out, not from what the headers claim.
    std::uint64_t unpacked = 0;
    std::size_t entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        int rc = archive_read_next_header(h.a, &entry);
        if (rc == ARCHIVE_EOF) break;
        // Counted before the status is looked at, so a damaged header counts as well. The 64th
        // entry is still read and the 65th ends the job.
        if (++entries > kModelArchiveMaxEntries) return std::unexpected(Failure{kModelArchiveTooLargeText});
        // A warning still leaves a usable entry, so only worse results stop the loop.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN)
            return std::unexpected(Failure{"Could not open model tar entry. " + params_cause(h.a)});
        const char* raw = archive_entry_pathname(entry);
        if (!raw || !params_valid_utf8(raw))
            return std::unexpected(Failure{"A model tar entry has a path that cannot be read.", true});
        std::string path = raw;
        std::string name = params_filename(path);
        // Appends the current entry's data to the given buffer, a chunk of at most 32 KiB at a
        // time. The running total lives outside the lambda, so the cap covers the entries read
        // through it together rather than each alone.
        auto read_all = [&](std::vector<std::uint8_t>& into) -> std::expected<void, Failure> {
            for (;;) {
                la_ssize_t n = archive_read_data(h.a, chunk.data(), chunk.size());
                if (n == 0) return {};
                if (n < 0) return std::unexpected(Failure{params_cause(h.a)});
                unpacked += static_cast<std::uint64_t>(n);
                // Checked before the insert, so the buffers together do not grow past the cap of
                // 64 MiB, 67108864 bytes.
                if (unpacked > kModelArchiveMaxUnpacked) return std::unexpected(Failure{kModelArchiveTooLargeText});
                into.insert(into.end(), chunk.begin(), chunk.begin() + n);
            }
        };
        // Entries are matched by their last path component, so the folder inside the archive does
        // not matter: "tmp/export/enc.onnx" fills enc_onnx.
        if (name == "enc.onnx" || name == "erb_dec.onnx" || name == "df_dec.onnx") {
            auto& target = name == "enc.onnx"       ? params.enc_onnx
                           : name == "erb_dec.onnx" ? params.erb_dec_onnx
                                                    : params.df_dec_onnx;
            if (auto r = read_all(target); !r) return std::unexpected(r.error());
        } else if (name == "config.ini") {
            std::vector<std::uint8_t> text;
            if (auto r = read_all(text); !r)
                return std::unexpected(r.error().text == kModelArchiveTooLargeText
                                           ? r.error()
                                           : Failure{"Could not load config from tar file. " + r.error().text});
            auto doc = parse_ini(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
            if (!doc) return std::unexpected(Failure{"Could not load config from tar file. " + doc.error()});
            params.config = std::move(*doc);
        } else if (name == "version.txt") {
            std::vector<std::uint8_t> text;
            auto r = read_all(text);
            std::string_view sv(reinterpret_cast<const char*>(text.data()), text.size());
            if (!r && r.error().text == kModelArchiveTooLargeText) return std::unexpected(r.error());
            if (!r) return std::unexpected(Failure{"Could not read version.txt: " + r.error().text, true});
            if (!params_valid_utf8(sv))
                return std::unexpected(Failure{"Could not read version.txt: stream did not contain valid UTF-8", true});
            // The version text goes to the log alone and is not kept in the result.
            log_record(LogLevel::Info, "Loading model with id: " + std::string(sv));
        } else {
            // Other names are not an error; folder entries such as "tmp/" end up here too.
            log_record(LogLevel::Warn, "Found non-matching item in model tar file: " + params_quoted(path));
            archive_read_data_skip(h.a);
        }
    }
    // A graph or configuration that the archive lacks is no error here: its field stays empty.
    return params;
}

std::filesystem::path model_archive_path() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("KORVANE_DFNET_MODEL"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the program, the bare name is used, which resolves against the
    // working directory.
    if (ec) return kModelArchiveName;
    return exe.parent_path() / kModelArchiveName;
}

std::expected<DfnetParams, Failure> DfnetParams::load() {
    log_record(LogLevel::Debug, std::string("Loading model ") + kModelArchiveName);
    auto path = model_archive_path();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::unexpected(Failure{kModelMissingText});
    // The size is checked before reading, so an oversized file does not get into memory. A size
    // that cannot be read gives the same failure.
    if (const auto size = std::filesystem::file_size(path, ec); ec || size > kModelArchiveMaxUnpacked)
        return std::unexpected(Failure{kModelArchiveTooLargeText});
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set, so neither good nor eof holds and the
    // empty buffer is not taken for an archive.
    if (!in.good() && !in.eof())
        return std::unexpected(Failure{"Could not load model config: the archive could not be read", true});
    auto params = from_archive(bytes);
    // An archive past the caps is said as it is: the person can do something about it.
    if (!params && params.error().text == kModelArchiveTooLargeText) return std::unexpected(params.error());
    // The remaining failures become faults here, even those from_archive gave as ordinary errors.
    if (!params) return std::unexpected(Failure{"Could not load model config: " + params.error().text, true});
    return params;
}

// Computes exp(-(hop_size / sr) / tau) and rounds it to the fewest decimals, from three up, that
// keep it below 1. A factor of exactly 1 would freeze the running means, since new values enter
// them with weight 1 - alpha.
float norm_alpha_from_tau(std::uint64_t sr, std::uint64_t hop_size, float tau) {
    const float x = std::exp(-(static_cast<float>(hop_size) / static_cast<float>(sr)) / tau);
    // 10^p must fit in 32 bits, so the search stops at p = 9 and keeps x itself beyond.
    std::int32_t scale = 100;
    // With sr 48000, hop 480 and tau 1, x is about 0.99005 and three decimals give 0.99. With tau
    // 100, x is about 0.9999: three decimals round to 1, so the loop goes on and four give 0.9999.
    for (int p = 3; p <= 9; ++p) {
        scale *= 10;
        const float f = static_cast<float>(scale);
        const float a = std::round(x * f) / f;
        if (a < 1.0f) return a;
    }
    return x;
}

namespace {

Failure params_missing(const std::string& section, const std::string& key) {
    return Failure{fmt::format("The model configuration lacks key {} in section {}.", key, section), true};
}

// Takes decimal digits with at most one leading plus: "+480" gives 480, while "-1", " 480" and "+"
// are errors. Its failures are ordinary errors, not faults.
std::expected<std::uint64_t, Failure> params_parse_unsigned(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::unexpected(Failure{"cannot parse integer from empty string"});
    std::uint64_t v = 0;
    // With non-digits turned away first, what is left for from_chars to report is a number past 64
    // bits.
    for (char c : s)
        if (c < '0' || c > '9') return std::unexpected(Failure{"invalid digit found in string"});
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) return std::unexpected(Failure{"number too large to fit in target type"});
    if (ec != std::errc() || p != s.data() + s.size()) return std::unexpected(Failure{"invalid digit found in string"});
    return v;
}

std::expected<float, Failure> params_parse_float(const std::string& s) {
    float v = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // The parse must use up the whole text, so "0.99x" is refused.
    if (b == e || p != e || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::unexpected(Failure{"invalid float literal"});
    return v;
}

}  // namespace

std::expected<std::uint64_t, Failure> config_unsigned(const IniDocument& doc, const std::string& section,
                                                      const std::string& key) {
    // Asked before the key so that the message names what is really missing.
    if (!doc.has_section(section))
        return std::unexpected(Failure{fmt::format("The model configuration lacks section {}.", section), true});
    const std::string* v = doc.find(section, key);
    if (!v) return std::unexpected(params_missing(section, key));
    return params_parse_unsigned(*v);
}

std::expected<float, Failure> config_float(const IniDocument& doc, const std::string& section, const std::string& key) {
    if (!doc.has_section(section))
        return std::unexpected(Failure{fmt::format("The model configuration lacks section {}.", section), true});
    const std::string* v = doc.find(section, key);
    if (!v) return std::unexpected(params_missing(section, key));
    return params_parse_float(*v);
}

std::expected<std::uint64_t, Failure> config_unsigned_df_fallback(const IniDocument& doc, const std::string& key) {
    // A key present in df settles the matter, even if its value then fails to parse. A missing df
    // section is a fault even when deepfilternet holds the key.
    if (doc.find("df", key)) return config_unsigned(doc, "df", key);
    if (!doc.has_section("df")) return std::unexpected(Failure{"The model configuration lacks section df.", true});
    return config_unsigned(doc, "deepfilternet", key);
}

std::expected<float, Failure> config_norm_alpha(const IniDocument& doc) {
    // A stored value wins over the derived one, and a stored value that does not parse is returned
    // as an error without trying norm_tau.
    if (doc.find("df", "norm_alpha")) return config_float(doc, "df", "norm_alpha");
    auto sr = config_unsigned(doc, "df", "sr");
    if (!sr) return std::unexpected(sr.error());
    auto hop = config_unsigned(doc, "df", "hop_size");
    if (!hop) return std::unexpected(hop.error());
    auto tau = config_float(doc, "df", "norm_tau");
    if (!tau) return std::unexpected(tau.error());
    return norm_alpha_from_tau(*sr, *hop, *tau);
}

void set_log_sink(LogLevel level, void (*sink)(LogLevel, const std::string&)) {
    // The sink goes in before the level, so when logging is turned on, a thread that sees the new
    // level also finds the sink.
    g_log_sink.store(sink);
    g_log_level.store(level);
}

bool log_enabled(LogLevel level) {
    // Relies on the order of the enum: a level of Info lets Warn and Info through and holds back
    // Debug and Trace.
    return level != LogLevel::Off && level <= g_log_level.load() && g_log_sink.load() != nullptr;
}

void log_record(LogLevel level, const std::string& text) {
    if (!log_enabled(level)) return;
    // Loaded again and tested, because the sink may have been cleared since log_enabled looked.
    if (auto* sink = g_log_sink.load()) sink(level, text);
}

}  // namespace dfnet
