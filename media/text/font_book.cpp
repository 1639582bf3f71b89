/*
 * Builds the font book from the embedded font bytes and keeps the FreeType objects each thread
 * reads them with. Loading walks two fixed tables, looks each id up among the embedded faces,
 * takes its metrics through the calling thread's FreeType face and, for the fallback faces, also
 * makes a HarfBuzz font. A missing or unreadable face ends the program, so a finished book has a
 * usable entry for every table row. The font bytes are not copied: the spans in the book and the
 * opened faces point into the embedded data.
 */
#include "media/text/font_book.hpp"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

#include "gui/fonts/embedded.hpp"
#include "media/text/face_access.hpp"

namespace media {

namespace {

// The first row doubles as the default: face_index answers 0 for an unknown id, so a style with
// such an id is drawn in this face.
constexpr FontTableRow font_rows[] = {
    {"inter-black", "Bold", "Inter Display", 900},
    {"inter", "Clean", "Inter", 700},
    {"anton", "Tall", "Anton", 400},
    {"bebas", "Headline", "Bebas Neue", 400},
    {"bangers", "Comic", "Bangers", 400},
    {"pacifico", "Script", "Pacifico", 400},
    {"oswald", "Punch", "Oswald", 700},
    {"montserrat", "Modern", "Montserrat", 700},
    {"rubik", "Block", "Rubik", 700},
    {"archivo-black", "Heavy", "Archivo Black", 400},
    {"syne", "Design", "Syne", 700},
    {"titan-one", "Chunky", "Titan One", 400},
    {"righteous", "Retro", "Righteous", 400},
    {"alfa-slab", "Slab", "Alfa Slab One", 400},
    {"permanent-marker", "Marker", "Permanent Marker", 400},
    {"fredoka", "Round", "Fredoka", 700},
    {"quicksand", "Soft", "Quicksand", 700},
    {"comfortaa", "Bubble", "Comfortaa", 700},
    {"caveat", "Casual", "Caveat", 700},
    {"satisfy", "Brush", "Satisfy", 400},
    {"dancing-script", "Flow", "Dancing Script", 700},
    {"kalam", "Hand", "Kalam", 700},
    {"shadows", "Sketch", "Shadows Into Light", 400},
    {"playfair", "Editorial", "Playfair Display", 700},
    {"cinzel", "Cinema", "Cinzel", 700},
    {"merriweather", "Classic", "Merriweather", 700},
    {"space-mono", "Tech", "Space Mono", 700},
    {"fjalla", "Narrow", "Fjalla One", 400},
    {"league-spartan", "Poster", "League Spartan", 700},
    {"orbitron", "Cyber", "Orbitron", 700},
};

// Devanagari, Tamil, Telugu, Bengali, Gujarati, Gurmukhi, Kannada, Malayalam, emoji.
constexpr std::string_view fallback_ids[] = {
    "noto-sans-devanagari", "noto-sans-tamil",   "noto-sans-telugu",    "noto-sans-bengali", "noto-sans-gujarati",
    "noto-sans-gurmukhi",   "noto-sans-kannada", "noto-sans-malayalam", "noto-emoji",
};

[[noreturn]] void bundled_font_fault() {
    std::fputs("bundled font\n", stderr);
    std::abort();
}

FaceMetrics book_metrics_of(std::span<const std::uint8_t> bytes) {
    FT_Face face = text_detail::thread_face(bytes);
    // The last test keeps ascender minus descender above zero, which the layout divides by to turn
    // a size into pixels per font unit.
    if (face == nullptr || face->units_per_EM == 0 || face->ascender <= face->descender) bundled_font_fault();
    return FaceMetrics{static_cast<float>(face->ascender), static_cast<float>(face->descender),
                       static_cast<float>(face->units_per_EM)};
}

}  // namespace

namespace text_detail {

namespace {
struct ThreadFaces {
    FT_Library library = nullptr;
    std::unordered_map<const std::uint8_t*, FT_Face> faces;
    // Faces go before the library, because FT_Done_FreeType also frees the faces still open in it
    // and a later FT_Done_Face would touch freed memory.
    ~ThreadFaces() {
        for (auto& [bytes, face] : faces)
            if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};
ThreadFaces& thread_faces() {
    thread_local ThreadFaces faces;
    return faces;
}
}  // namespace

FT_Library thread_library() {
    ThreadFaces& t = thread_faces();
    // A failed start leaves null behind, so the next call on this thread tries again.
    if (t.library == nullptr && FT_Init_FreeType(&t.library) != 0) t.library = nullptr;
    return t.library;
}

FT_Face thread_face(std::span<const std::uint8_t> bytes) {
    ThreadFaces& t = thread_faces();
    // The key is the address of the bytes alone. A null face is stored too, so bytes that failed
    // once are not parsed again on this thread.
    if (auto it = t.faces.find(bytes.data()); it != t.faces.end()) return it->second;
    FT_Library lib = thread_library();
    FT_Face face = nullptr;
    if (lib == nullptr || bytes.empty() ||
        FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        face = nullptr;
    t.faces.emplace(bytes.data(), face);
    return face;
}

}  // namespace text_detail

std::span<const FontTableRow> font_table() { return font_rows; }

FontBook::~FontBook() {
    for (FallbackFace& f : fallback_)
        if (f.shaper != nullptr) hb_font_destroy(f.shaper);
}

std::size_t FontBook::face_index(std::string_view id) const {
    for (std::size_t i = 0; i < named_.size(); ++i)
        if (named_[i].id == id) return i;
    return 0;
}

std::unique_ptr<FontBook> load_bundled_fonts() {
    std::unique_ptr<FontBook> book(new FontBook());
    book->named_.reserve(std::size(font_rows));
    for (const FontTableRow& row : font_rows) {
        const fonts::EmbeddedFace* e = fonts::find_face(row.id);
        if (e == nullptr || e->bytes.empty()) bundled_font_fault();
        NamedFace f;
        f.id = std::string(row.id);
        f.label = std::string(row.label);
        f.family = std::string(row.family);
        f.weight = row.weight;
        f.bytes = e->bytes;
        f.metrics = book_metrics_of(f.bytes);
        book->named_.push_back(std::move(f));
    }
    book->fallback_.reserve(std::size(fallback_ids));
    // The order of the ids becomes the index in fallback_, and the layout picks a face by that
    // index: run class 1 must find the Tamil face and class 8 the emoji face.
    for (std::string_view id : fallback_ids) {
        const fonts::EmbeddedFace* e = fonts::find_face(id);
        if (e == nullptr || e->bytes.empty()) bundled_font_fault();
        FallbackFace f;
        f.bytes = e->bytes;
        f.metrics = book_metrics_of(f.bytes);
        hb_blob_t* blob =
            hb_blob_create(reinterpret_cast<const char*>(f.bytes.data()), static_cast<unsigned>(f.bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* hb_face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        // HarfBuzz hands back an empty face, not null, for bytes it cannot read, so the glyph
        // count is what shows the failure.
        if (hb_face_get_glyph_count(hb_face) == 0) {
            hb_face_destroy(hb_face);
            bundled_font_fault();
        }
        f.shaper = hb_font_create(hb_face);
        // The font holds its own reference to the face, so this only gives up the local one.
        hb_face_destroy(hb_face);
        hb_ot_font_set_funcs(f.shaper);
        const int upem = static_cast<int>(hb_face_get_upem(hb_font_get_face(f.shaper)));
        hb_font_set_scale(f.shaper, upem, upem);
        // This has to follow the calls above, since HarfBuzz ignores changes to an immutable font.
        hb_font_make_immutable(f.shaper);
        book->fallback_.push_back(f);
    }
    return book;
}

const FontBook& shared_font_book() {
    // The language runs this initialiser once, and other threads that arrive meanwhile wait for it
    // to finish.
    static const std::unique_ptr<FontBook> book = load_bundled_fonts();
    return *book;
}

}  // namespace media
