/*
 * Turns data linked into the program into lookup tables for speech: symbol to id, and word to
 * phonemes for a dialect. load_dictionary picks a compressed stream, unpacks it, checks that it is
 * UTF-8 and parses it line by line; load_vocabulary parses plain JSON. The parsers skip or report
 * bad input, while the load functions abort on it, since the program can't go on with broken
 * embedded data.
 */
#include "speech/dict.hpp"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "base/unicode.hpp"
#include "core/json.hpp"

extern "C" {
// Each blob is a pair of symbols, and its length is the end address minus the start, so no
// terminating zero is relied on.
extern const char speech_blob_vocab[], speech_blob_vocab_end[];
extern const char speech_blob_us_dict[], speech_blob_us_dict_end[];
extern const char speech_blob_gb_dict[], speech_blob_gb_dict_end[];
}

namespace speech {

namespace {

// The message states the expectation that did not hold, not the failure itself.
[[noreturn]] void dict_internal_fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::optional<std::string> gunzip(std::string_view in) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than its own
    // format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::string out;
    out.resize(in.size() * 4 + 1024);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // The output doubles when full: 1000 input bytes start with room for 5024, then 10048.
        // Resizing may move the buffer, so next_out is recomputed from total_out on every pass.
        if (z.total_out == out.size()) out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        rc = inflate(&z, Z_NO_FLUSH);
        // Running out of output room only means another pass. The same code with room left means
        // the input ended early, so the loop stops and the result is nullopt.
        if (rc == Z_BUF_ERROR && z.avail_out == 0) rc = Z_OK;
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

PronunciationDictionary::PronunciationDictionary() { map_.reserve(200'000); }

void PronunciationDictionary::insert(std::string word, DictionaryEntry entry) {
    map_.insert_or_assign(std::move(word), std::move(entry));
}

// An exact match wins over the lowercase one, so a capitalised entry can differ from the plain
// word. "Hello" falls back to "hello", but "hello" never finds "Hello". The pointer leads into
// map_ and is null when neither form is there.
const DictionaryEntry* PronunciationDictionary::get(std::string_view word) const {
    if (map_.empty()) return nullptr;
    if (auto it = map_.find(std::string(word)); it != map_.end()) return &it->second;
    std::string lower = base::to_lower(word);
    if (lower == word) return nullptr;
    auto it = map_.find(lower);
    return it == map_.end() ? nullptr : &it->second;
}

std::optional<PhonemeVocabulary> parse_vocabulary(std::string_view json) {
    auto v = core::json_from_str(json);
    if (!v || !v->is_object()) return std::nullopt;
    PhonemeVocabulary vocab;
    for (const auto& [key, value] : v->as_object()) {
        std::int64_t id = 0;
        if (value.is_unsigned()) {
            // A larger value would turn negative in the signed id.
            if (value.as_unsigned() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            id = static_cast<std::int64_t>(value.as_unsigned());
        } else if (value.is_negative()) {
            id = value.as_negative();
        } else {
            return std::nullopt;
        }
        // Only single symbols map to ids; longer keys are not symbols.
        if (key.empty() || base::code_point_count(key) != 1) continue;
        vocab[base::decode_utf8_at(key, 0).value] = id;
    }
    return vocab;
}

PhonemeVocabulary load_vocabulary() {
    auto v = parse_vocabulary(
        std::string_view(speech_blob_vocab, static_cast<std::size_t>(speech_blob_vocab_end - speech_blob_vocab)));
    if (!v) dict_internal_fault("the embedded vocabulary is valid");
    return std::move(*v);
}

std::vector<std::pair<std::string, std::string>> parse_pos_variants(const std::vector<std::string_view>& fields) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto f : fields) {
        auto eq = f.find('=');
        // Only the first equals sign splits: "A=b=c" gives "A" and "b=c". Order and repeated tags
        // are kept.
        if (eq == std::string_view::npos) continue;
        out.emplace_back(std::string(f.substr(0, eq)), std::string(f.substr(eq + 1)));
    }
    return out;
}

// A line is a word, its phonemes and any number of tag=phonemes fields, separated by tabs. Lines
// without a tab are skipped, and a repeated word keeps its last entry.
PronunciationDictionary parse_dictionary(std::string_view text) {
    PronunciationDictionary dict;
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        DictionaryEntry entry;
        std::string_view rest = line.substr(tab + 1);
        auto next = rest.find('\t');
        // With no further tab, next is npos and substr takes the whole rest. For "w", "p" and
        // "T=q" joined by tabs, next is 1, phonemes becomes "p", and the loop below collects "T=q"
        // and ends.
        entry.phonemes = std::string(rest.substr(0, next));
        fields.clear();
        while (next != std::string_view::npos) {
            rest = rest.substr(next + 1);
            next = rest.find('\t');
            fields.push_back(rest.substr(0, next));
        }
        entry.variants = parse_pos_variants(fields);
        dict.insert(std::string(line.substr(0, tab)), std::move(entry));
    }
    return dict;
}

std::string_view embedded_dictionary_stream(Dialect dialect) {
    if (dialect == Dialect::gb)
        return {speech_blob_gb_dict, static_cast<std::size_t>(speech_blob_gb_dict_end - speech_blob_gb_dict)};
    return {speech_blob_us_dict, static_cast<std::size_t>(speech_blob_us_dict_end - speech_blob_us_dict)};
}

PronunciationDictionary load_dictionary(Dialect dialect) {
    auto text = gunzip(embedded_dictionary_stream(dialect));
    // Checked once for the whole text, before any entry is made from it.
    if (!text || !base::is_valid_utf8(*text)) dict_internal_fault("the embedded dictionary is valid");
    return parse_dictionary(*text);
}

}  // namespace speech
