/*
 * Keeps a fixed table of two language models and fetches a row's file into a folder. The lookups
 * hand out references into that one table, except the assistant's, which refers to a separate
 * copy. A download first compares the free disk space with the bytes still to come, then runs the
 * resumable downloader, which is handed a check for the file's content. Failures come back as
 * text.
 */
#include "app/vexel/writer/writer_models.hpp"

#include <array>

#include "app/shell/data_dir.hpp"
#include "captions/model.hpp"

namespace app {

namespace writer_models_detail {

const std::array<WriterModel, 2>& table() {
    // Row order matters: `quick_writer_model` takes index 0, while `better_writer_model` and the
    // assistant's copy take index 1. The static is built once, on first use, and lives until exit,
    // so references and spans into it stay valid.
    static const std::array<WriterModel, 2> rows = {{
        {"quick", "Quick", "Fast: a few seconds a post, even on a modest laptop. Good for short captions.",
         "qwen2.5-1.5b-instruct-q4_k_m.gguf",
         "https://huggingface.co/Qwen/Qwen2.5-1.5B-Instruct-GGUF/resolve/main/qwen2.5-1.5b-instruct-q4_k_m.gguf", "",
         1066},
        {"better", "Better writing",
         "Noticeably better writing, especially for longer posts. About three times slower; runs on 8 GB of memory, "
         "happier with 16.",
         "Qwen3-4B-Instruct-2507-Q4_K_M.gguf",
         "https://huggingface.co/unsloth/Qwen3-4B-Instruct-2507-GGUF/resolve/main/Qwen3-4B-Instruct-2507-Q4_K_M.gguf",
         "3605803b982cb64aead44f6c1b2ae36e3acdb41d8e46c8a94c6533bc4c67e597", 2382},
    }};
    return rows;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty pattern matches at every position and the
// loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace writer_models_detail

bool WriterModel::is_downloaded(const std::filesystem::path& folder) const {
    return captions::model_file_plausible(folder / file, captions::ModelFormat::Gguf);
}

bool WriterModel::is_downloaded() const { return is_downloaded(models_dir()); }

std::span<const WriterModel> writer_models() { return writer_models_detail::table(); }
const WriterModel& quick_writer_model() { return writer_models_detail::table()[0]; }
const WriterModel& better_writer_model() { return writer_models_detail::table()[1]; }

const WriterModel& assistant_writer_model() {
    // Being a copy, it has a different address from the better row, so compare models by `id`, not
    // by pointer.
    static const WriterModel copy = writer_models_detail::table()[1];
    return copy;
}

bool file_sha256_matches(const std::filesystem::path& path, std::string_view expected) {
    const auto hex = captions::file_sha256_hex(path);
    return hex && *hex == expected;
}

std::expected<std::filesystem::path, std::string> download_writer_model(const WriterModel& model,
                                                                        const std::filesystem::path& folder,
                                                                        const std::atomic<bool>& stop,
                                                                        const captions::DownloadProgress& progress,
                                                                        const captions::DownloadTimeouts& timeouts,
                                                                        const captions::FreeSpaceFn& free_space) {
    const std::filesystem::path target = folder / model.file;
    // Widened to 64 bits before multiplying, since 4096 MB would already wrap a 32-bit product. A
    // row of 1066 MB gives 1117782016 bytes.
    const std::uint64_t expected = std::uint64_t{model.size_mb} * 1048576u;
    std::filesystem::path part = target;
    part += ".part";
    std::error_code ec;
    const auto part_size = std::filesystem::file_size(part, ec);
    // A missing part file is reported through `ec`, not thrown, and counts as 0 bytes.
    const std::uint64_t have = ec ? 0 : part_size;
    std::filesystem::create_directories(folder, ec);
    // With 500 MB of 1066 MB in the part file, room for 566 MB is asked. The comparison keeps the
    // unsigned subtraction from wrapping when the part is larger than expected.
    if (auto short_of =
            captions::not_enough_space(free_space, folder, expected > have ? expected - have : 0, "the writer"))
        return std::unexpected(*short_of);
    // Checked before it takes its name: by its digest, else by its size and the GGUF mark.
    const auto check = [&model, expected](const std::filesystem::path& file) -> std::expected<void, std::string> {
        if (captions::model_download_check(file, captions::ModelFormat::Gguf, 0, expected, model.sha256)) return {};
        return std::unexpected(std::string(damaged_download_text));
    };
    auto got = captions::download_resumable(model.url, target, expected, stop, progress, timeouts, check);
    if (!got) {
        std::string text = std::move(got.error());
        // The match includes the full stop; text without this exact sentence passes through
        // unchanged.
        writer_models_detail::replace_all(text, "Couldn't download.", "Couldn't download the writer.");
        return std::unexpected(std::move(text));
    }
    return got;
}

}  // namespace app
