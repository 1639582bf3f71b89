#include "core/forms/settings_docs.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/file_errors.hpp"
#include "core/forms/doc_reader.hpp"

namespace core {

int open_plain_file_for_writing(const std::filesystem::path& file, int flags, mode_t mode) {
    // O_TRUNC is held back until the file is known to be plain: truncating a device is never wanted.
    const int open_flags = (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(file.c_str(), open_flags, mode);
    // A link in the file's place is replaced by a file of our own, never written through: it may
    // point anywhere outside the folder.
    if (fd < 0 && errno == ELOOP && (flags & O_CREAT) != 0 && ::unlink(file.c_str()) == 0)
        fd = ::open(file.c_str(), open_flags | O_EXCL, mode);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if ((flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace settings_docs_detail {

template <std::size_t N>
std::size_t key_index(const std::array<std::string_view, N>& keys, std::string_view key) {
    std::size_t i = 0;
    while (i < N && keys[i] != key) ++i;
    return i;
}

}  // namespace settings_docs_detail

// ----- files -----

FormResult<std::string> read_file_bytes(const std::filesystem::path& file, std::uint64_t max_bytes) {
    // Opened without blocking and checked before a byte is read: a FIFO, a device or a link to one
    // (/dev/zero) put where a document belongs would otherwise hang the reader or never end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::unexpected(fmt::format("Couldn't open {}.", file.string()));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::unexpected(fmt::format("Couldn't open {}: it is not a plain file.", file.string()));
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return std::unexpected(fmt::format("Couldn't open {}: it is too large.", file.string()));
    }
    // Read straight into the text (a large project is not copied through a buffer); what a file that
    // grew since, or a file that names no size, holds besides comes after in pieces.
    // On ordinary pages: a large page is cleared whole when first touched, and fresh ones often come
    // from memory the system must back anew, which made a large project's read several times slower.
    std::string out;
    bool failed = false;
    out.resize_and_overwrite(static_cast<std::size_t>(st.st_size), [&](char* p, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::read(fd, p + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                failed = r < 0;
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        return got;
    });
    if (failed) {
        ::close(fd);
        return std::unexpected(fmt::format("Couldn't read {}.", file.string()));
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::unexpected(fmt::format("Couldn't read {}.", file.string()));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {  // grew while read
            ::close(fd);
            return std::unexpected(fmt::format("Couldn't open {}: it is too large.", file.string()));
        }
    }
    ::close(fd);
    return out;
}

namespace settings_docs_detail {

// Writes, flushes, closes and renames; then flushes the folder. The temp file is gone on failure.
std::error_code replace_file(const std::filesystem::path& file, const std::filesystem::path& temp,
                             std::string_view bytes, int open_flags, mode_t mode = 0644,
                             const BeforeReplace& before = {}) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | open_flags, mode);
    if (fd < 0) return {errno, std::generic_category()};
    // The umask only narrows the mode given to open(); a private file's mode is made exact.
    if (mode != 0644) (void)::fchmod(fd, mode);
    auto fail = [&](int err) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return std::error_code(err, std::generic_category());
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (::close(fd) != 0) return fail(errno);
    if (before) {
        if (const std::error_code refused = before(temp)) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return refused;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) return fail(errno);
    // The rename lives in the folder's own blocks: without this a power cut may bring the old name back.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {errno, std::generic_category()};
    const int synced = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    if (synced != 0 && err != EINVAL) return {err, std::generic_category()};
    return {};
}

}  // namespace settings_docs_detail

namespace {
FormResult<void> write_through_fresh_temp(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                                          const BeforeReplace& before = {}) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::random_device rd;
    const std::filesystem::path temp =
        folder / fmt::format(".{}.{:08x}.tmp", file.filename().string(), static_cast<unsigned>(rd()));
    if (const auto ec = settings_docs_detail::replace_file(file, temp, bytes, O_EXCL, mode, before))
        return std::unexpected(
            fmt::format("Couldn't write {}: {}.", file.string(), base::write_error_words(ec.value())));
    return {};
}
}  // namespace

FormResult<void> write_file_safely(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                                   const BeforeReplace& before) {
    return write_through_fresh_temp(file, bytes, mode, before);
}

FormResult<void> write_private_file_safely(const std::filesystem::path& file, std::string_view bytes) {
    return write_through_fresh_temp(file, bytes, 0600);
}

std::error_code replace_file_through(const std::filesystem::path& file, const std::filesystem::path& temp,
                                     std::string_view bytes, const BeforeReplace& before) {
    return settings_docs_detail::replace_file(file, temp, bytes, O_TRUNC, 0644, before);
}

// ----- support.json -----

std::size_t Memory::field_index(std::string_view key) { return settings_docs_detail::key_index(keys, key); }

FormResult<Memory> Memory::from_json(JsonReader& r) {
    Memory m;
    auto read = doc_read_record(r, "struct Memory", keys, 0, "struct Memory with 8 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(m.last_check, r.read_u64());
                                    case 1: return doc_set(m.skip_version, r.read_string());
                                    case 2: return doc_set(m.crash_handled, r.read_string());
                                    case 3: return doc_set(m.exports, r.read_u32());
                                    case 4: return doc_set(m.review_done, r.read_bool());
                                    case 5: return doc_set(m.review_asked, r.read_bool());
                                    case 6: return doc_set(m.first_seen, r.read_u64());
                                    default: return doc_set(m.rate_link_shown, r.read_bool());
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return m;
}

FormResult<Memory> memory_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return Memory::from_json(r); });
}

Memory Memory::load(const std::filesystem::path& file) {
    auto bytes = read_file_bytes(file);
    if (!bytes) return Memory{};
    auto m = memory_from_json(*bytes);
    return m ? *m : Memory{};
}

JsonValue Memory::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_u64(o, "last_check", last_check);
    json_value_entry_string(o, "skip_version", skip_version);
    json_value_entry_string(o, "crash_handled", crash_handled);
    json_value_field_u64(o, "exports", exports);
    json_value_field_bool(o, "review_done", review_done);
    json_value_field_bool(o, "review_asked", review_asked);
    json_value_field_u64(o, "first_seen", first_seen);
    json_value_field_bool(o, "rate_link_shown", rate_link_shown);
    return JsonValue(std::move(o));
}

// ----- brand.json -----

FormResult<LogoSize> logo_size_from_json(JsonReader& r) { return doc_enum<LogoSize>(r, logo_size_names); }

std::size_t BrandKit::field_index(std::string_view key) { return settings_docs_detail::key_index(keys, key); }

FormResult<BrandKit> BrandKit::from_json(JsonReader& r) {
    BrandKit k;
    auto read = doc_read_record(r, "struct BrandKit", keys, 0, "struct BrandKit with 9 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(k.logo, doc_opt_text(r));
                                    case 1: return doc_set(k.name, r.read_string());
                                    case 2: return doc_set(k.font, r.read_string());
                                    case 3: return doc_set(k.colors, doc_text_list(r));
                                    case 4: return doc_set(k.intro, doc_opt_text(r));
                                    case 5: return doc_set(k.outro, doc_opt_text(r));
                                    case 6: return doc_set(k.logo_corner, logo_corner_from_json(r));
                                    case 7: return doc_set(k.logo_size, logo_size_from_json(r));
                                    default: return doc_set(k.logo_opacity, doc_f32(r));
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return k;
}

FormResult<BrandKit> brand_kit_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return BrandKit::from_json(r); });
}

BrandKit BrandKit::startup() {
    BrandKit k;
    k.font = "inter-black";
    return k;
}

BrandKit BrandKit::load(const std::filesystem::path& file) {
    auto bytes = read_file_bytes(file);
    if (!bytes) return startup();
    auto k = brand_kit_from_json(*bytes);
    return k ? std::move(*k) : startup();
}

bool BrandKit::is_empty() const {
    if (logo || intro || outro) return false;
    // White space is the ASCII blanks the name field can hold.
    if (name.find_first_not_of(" \t\n\r\f\v") != std::string::npos) return false;
    for (std::size_t i = 0; i < colors.size() && i < 3; ++i)
        if (!colors[i].empty()) return false;
    return font.empty() || font == "inter-black";
}

void BrandKit::set_color(std::size_t slot, std::optional<std::string> colour) {
    if (colors.size() <= slot) colors.resize(slot + 1);
    colors[slot] = colour ? std::move(*colour) : std::string();
    while (!colors.empty() && colors.back().empty()) colors.pop_back();
}

JsonValue BrandKit::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_opt_str(o, "logo", logo);
    json_value_entry_string(o, "name", name);
    json_value_entry_string(o, "font", font);
    json_value_field_str_list(o, "colors", colors);
    json_value_field_opt_str(o, "intro", intro);
    json_value_field_opt_str(o, "outro", outro);
    json_value_entry_string(o, "logoCorner", logo_corner_name(logo_corner));
    json_value_entry_string(o, "logoSize", logo_size_name(logo_size));
    // The shortest decimal that reads back as the same single-precision value ("0.3", not the
    // exact widening 0.30000001192092896); not finite: null.
    if (std::isfinite(logo_opacity)) {
        std::array<char, 32> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), logo_opacity);
        o.set("logoOpacity", JsonValue(std::strtod(std::string(digits.data(), written.ptr).c_str(), nullptr)));
    } else {
        o.set("logoOpacity", JsonValue());
    }
    return JsonValue(std::move(o));
}

FormResult<void> BrandKit::save(const std::filesystem::path& file) const {
    return write_file_safely(file, json_to_string(to_value()));
}

// ----- ai.json -----

FormResult<AiProvider> ai_provider_from_json(JsonReader& r) { return doc_enum<AiProvider>(r, ai_provider_names); }

FormResult<std::optional<AiProvider>> optional_ai_provider_from_json(JsonReader& r) {
    if (r.take_null()) return std::optional<AiProvider>();
    auto p = ai_provider_from_json(r);
    if (!p) return std::unexpected(std::move(p.error()));
    return std::optional<AiProvider>(*p);
}

FormResult<AiSettings> AiSettings::from_json(JsonReader& r) {
    AiSettings s;
    // Both values are required in the array form; in the object form both may be left out.
    const FormRequired required = r.peek() == JsonToken::array ? 0b11 : 0;
    auto read = doc_read_record(r, "struct AiSettings", keys, required, "struct AiSettings with 2 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    if (i == 0) return doc_set(s.provider, optional_ai_provider_from_json(r));
                                    return doc_set(s.model, optional_text_from_json_bytes(r));
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return s;
}

FormResult<std::optional<std::string>> optional_text_from_json_bytes(JsonReader& r) { return doc_opt_text(r); }

JsonValue AiSettings::to_value() const {
    JsonObject o;
    o.set("provider", provider ? JsonValue(ai_provider_name(*provider)) : JsonValue());
    json_value_field_opt_str(o, "model", model);
    return JsonValue(std::move(o));
}

FormResult<AiSettings> ai_settings_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return AiSettings::from_json(r); });
}

AiSettings read_ai_settings(const std::filesystem::path& folder) {
    auto bytes = read_file_bytes(folder / "ai.json");
    if (!bytes) return AiSettings{};
    auto s = ai_settings_from_json(*bytes);
    return s ? std::move(*s) : AiSettings{};
}

// ----- recording.json -----

FormResult<RecordWith> RecordWith::from_json(JsonReader& r) {
    RecordWith w;
    auto read = doc_read_record(r, "struct RecordWith", keys, 0b0011, "struct RecordWith with 4 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    bool& flag = i == 0 ? w.mic : i == 1 ? w.system : i == 2 ? w.cursor_fx : w.hide_app;
                                    return doc_set(flag, r.read_bool());
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return w;
}

JsonValue RecordWith::to_value() const {
    JsonObject o;
    json_value_field_bool(o, "mic", mic);
    json_value_field_bool(o, "system", system);
    json_value_field_bool(o, "cursor_fx", cursor_fx);
    json_value_field_bool(o, "hide_app", hide_app);
    return JsonValue(std::move(o));
}

FormResult<RecordWith> record_with_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return RecordWith::from_json(r); });
}

RecordWith read_record_with(const std::filesystem::path& folder) {
    auto bytes = read_file_bytes(folder / "recording.json");
    if (!bytes) return RecordWith{};
    auto w = record_with_from_json(*bytes);
    return w ? *w : RecordWith{};
}

std::string record_with_text(const RecordWith& with) {
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string("{\"mic\":") + flag(with.mic) + ",\"system\":" + flag(with.system) +
           ",\"cursor_fx\":" + flag(with.cursor_fx) + ",\"hide_app\":" + flag(with.hide_app) + "}";
}

void save_record_with(const std::filesystem::path& folder, const RecordWith& with) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    (void)write_file_safely(folder / "recording.json", record_with_text(with));
}

}  // namespace core
