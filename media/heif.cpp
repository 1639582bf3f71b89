#include "media/heif.hpp"

#include <libheif/heif.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "base/late_library.hpp"
#include "core/forms/settings_docs.hpp"

namespace media {

// The functions that stand for libheif's (media/CMakeLists.txt).
extern "C" const base::LateImports late_heif_imports;

namespace {

struct HeifContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifHandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct HeifImageFree {
    void operator()(const heif_image* i) const { heif_image_release(i); }
};

MediaError heif_failure(const heif_error& e) {
    std::string what = e.message ? e.message : "unknown error";
    return MediaError{AVERROR_INVALIDDATA, "The HEIF picture can't be read (" + what + ")."};
}

struct HeifOpened {
    std::string bytes;  // the file, read through the guarded reader; the context reads from it
    std::unique_ptr<heif_context, HeifContextFree> ctx;
    std::unique_ptr<heif_image_handle, HeifHandleFree> handle;
};

MediaResult<HeifOpened> heif_open(const std::filesystem::path& path) {
    if (const auto& library = base::open_late_imports(late_heif_imports); !library)
        return std::unexpected(MediaError{AVERROR(ENOSYS),
                                          "HEIF photos can't be read: the HEIF library could not "
                                          "be opened (" +
                                              library.error() + ")."});
    HeifOpened o;
    o.ctx.reset(heif_context_alloc());
    if (!o.ctx) return fail(AVERROR(ENOMEM));
    // Read through the guarded reader (a plain file, a size cap), never opened by the library itself:
    // a FIFO or a link to a device swapped in after the sniff must not hold the caller or fill memory.
    core::FormResult<std::string> bytes = core::read_file_bytes(path);
    if (!bytes) return std::unexpected(MediaError{AVERROR(EINVAL), std::move(bytes.error())});
    o.bytes = std::move(*bytes);
    heif_error e = heif_context_read_from_memory_without_copy(o.ctx.get(), o.bytes.data(), o.bytes.size(), nullptr);
    if (e.code != heif_error_Ok) return std::unexpected(heif_failure(e));
    heif_image_handle* h = nullptr;
    e = heif_context_get_primary_image_handle(o.ctx.get(), &h);
    if (e.code != heif_error_Ok) return std::unexpected(heif_failure(e));
    o.handle.reset(h);
    return o;
}

// Whether the file type box `head` starts with may be a HEIF file's: it names a brand of the HEIF family
// (the still and sequence structures, the image brands of the codecs and profiles they carry) as its
// major or a compatible brand, or it is cut off by what was read or malformed, which the library decides.
// A film's or a sound's box (isom, qt, 3gp, M4A and the rest) names none, so no library is opened to
// tell: the first open of every video would otherwise load it and the decoders it brings.
bool may_be_heif(const uint8_t* head, std::size_t got) {
    const std::size_t size =
        std::size_t{head[0]} << 24 | std::size_t{head[1]} << 16 | std::size_t{head[2]} << 8 | head[3];
    if (size < 16 || size > got || size % 4 != 0) return true;
    static constexpr std::string_view family[] = {
        "mif1", "mif2", "mif3", "msf1", "miaf", "MiHA", "MiHB", "MiHE", "MiPr", "1pic", "heic",
        "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "avci", "avcs", "avif", "avis",
        "vvic", "vvis", "evbi", "evbs", "evmi", "evms", "j2ki", "j2is", "jpeg", "jpgs", "unif"};
    for (std::size_t at = 8; at + 4 <= size; at += 4) {
        if (at == 12) continue;  // the minor version
        const std::string_view brand(reinterpret_cast<const char*>(head) + at, 4);
        if (std::ranges::find(family, brand) != std::end(family)) return true;
    }
    return false;
}

}  // namespace

bool is_heif_file(const std::filesystem::path& path) {
    // Opening a FIFO for reading would wait for a writer: only regular files are looked at.
    // The check is made on the opened file itself, so nothing put in its place after a look at the name
    // is ever waited on either.
    if (!user_file_url(path)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    uint8_t head[64] = {};
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do got = ::pread(fd, head, sizeof head, 0);
        while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    // Every HEIF file starts with its file type box: any other file needs no library to tell.
    if (got < 12 || std::string_view(reinterpret_cast<const char*>(head) + 4, 4) != "ftyp") return false;
    if (!may_be_heif(head, static_cast<std::size_t>(got))) return false;
    if (!base::open_late_imports(late_heif_imports)) {
        // Without the library a file that names itself HEIF is taken as one, so that opening it
        // says the library is missing.
        static constexpr std::string_view brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
        const std::string_view brand(reinterpret_cast<const char*>(head) + 8, 4);
        return std::ranges::find(brands, brand) != std::end(brands);
    }
    heif_filetype_result r = heif_check_filetype(head, int(got));
    return r == heif_filetype_yes_supported || r == heif_filetype_yes_unsupported;
}

MediaResult<std::optional<BgraFrame>> decode_tiled_still(const std::filesystem::path& path) {
    if (!is_heif_file(path)) return std::optional<BgraFrame>{};
    auto opened = heif_open(path);
    if (!opened) return std::unexpected(opened.error());
    const int w = heif_image_handle_get_width(opened->handle.get());
    const int h = heif_image_handle_get_height(opened->handle.get());
    if (w > int(kMaxPictureSide) || h > int(kMaxPictureSide)) return std::unexpected(picture_too_large_error());
    heif_image* raw = nullptr;
    heif_error e =
        heif_decode_image(opened->handle.get(), &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (e.code != heif_error_Ok) return std::unexpected(heif_failure(e));
    std::unique_ptr<const heif_image, HeifImageFree> img(raw);
    int stride = 0;
    const uint8_t* px = heif_image_get_plane_readonly(img.get(), heif_channel_interleaved, &stride);
    const int iw = heif_image_get_width(img.get(), heif_channel_interleaved);
    const int ih = heif_image_get_height(img.get(), heif_channel_interleaved);
    if (!px || iw <= 0 || ih <= 0) return fail(AVERROR_INVALIDDATA);
    if (iw > int(kMaxPictureSide) || ih > int(kMaxPictureSide)) return std::unexpected(picture_too_large_error());
    BgraFrame out;
    out.width = uint32_t(iw);
    out.height = uint32_t(ih);
    out.data.resize(out.expected_size());
    for (int y = 0; y < ih; ++y) {
        const uint8_t* s = px + size_t(y) * size_t(stride);
        uint8_t* d = out.data.data() + size_t(y) * size_t(iw) * 4;
        for (int x = 0; x < iw; ++x) {
            d[x * 4 + 0] = s[x * 4 + 2];
            d[x * 4 + 1] = s[x * 4 + 1];
            d[x * 4 + 2] = s[x * 4 + 0];
            d[x * 4 + 3] = s[x * 4 + 3];
        }
    }
    return std::optional<BgraFrame>(std::move(out));
}

std::optional<FrameSize> tile_grid_display_size(const std::filesystem::path& path) {
    if (!is_heif_file(path)) return std::nullopt;
    auto opened = heif_open(path);
    if (!opened) return std::nullopt;
    int w = heif_image_handle_get_width(opened->handle.get());
    int h = heif_image_handle_get_height(opened->handle.get());
    if (w <= 0 || h <= 0) return std::nullopt;
    return FrameSize{uint32_t(w), uint32_t(h)};
}

}  // namespace media
