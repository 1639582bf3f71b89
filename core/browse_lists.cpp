/*
 * Supplies what a transition or effect browser shows: the tiles to list, their wording, the tiles
 * a search leaves, and the id and preview key of each tile. Two fixed tables hold the wording, and
 * an item's kind is the position of its row, so row order has to follow the kind enums.
 * filter_browse_items takes a list such as the one browse_items builds and looks up the texts of
 * its items through the same functions callers use. Lookups limit the kind to 37 first, so a kind
 * that is too large reads the last row instead of memory past the table.
 */
#include "core/browse_lists.hpp"

#include <algorithm>
#include <array>

#include "base/unicode.hpp"

namespace core {

namespace browse_lists_detail {

// One transition's wording and starting direction. The kind itself is not stored; it is the row's
// position in transition_rows.
struct TransitionRow {
    std::string_view name;
    std::string_view category;
    std::string_view description;
    // Extra terms a search should find although they are not in the name or description, such as
    // "venetian" for Blinds. They reach the search as BrowseTexts::search_words.
    std::string_view words;
    // Direction used when nobody picked one. It also ends up in the preview key that
    // browse_preview_key builds.
    TransitionDirection direction;
};

using enum TransitionDirection;

// Row n belongs to the TransitionKind with value n, so kind 10 is "Cross zoom". Inserting a row in
// the middle would give the later kinds another name, id and preview key. The names are more than
// labels: browse_item_id and transition_preview_key build their strings from them, so rewording
// one changes those strings too.
constexpr std::array<TransitionRow, 38> transition_rows{{
    {"None", "Smooth", "A straight cut, nothing in between.", "cut hard", Left},
    {"Fade", "Smooth", "Fades out to black, then the next clip fades in.", "black dip", Left},
    {"Dissolve", "Smooth", "The two clips melt into each other.", "crossfade blend", Left},
    {"Slide", "Slides & wipes", "Both clips slide across together.", "push move", Left},
    {"Wipe", "Slides & wipes", "The new clip is uncovered edge to edge.", "reveal", Right},
    {"Zoom", "Smooth", "The new clip settles in as the old one drifts away.", "scale push", Left},
    {"Blur", "Smooth", "Both clips go soft and blurry at the join.", "defocus soft", Left},
    {"Flash", "Fast", "A white flash covers the cut.", "white camera", Left},
    {"Whip", "Fast", "A quick swipe with motion blur, like whipping the camera round.", "whip pan swish", Left},
    {"Spin", "Fast", "The new clip spins in.", "rotate turn", Left},
    {"Cross zoom", "Fast", "Both clips rush towards you, blurred.", "zoom punch", Left},
    {"Spin blur", "Fast", "A quick blurred quarter turn.", "rotate whirl", Left},
    {"Glitch", "Fast", "The picture tears and splits colour, then cuts.", "digital broken", Left},
    {"RGB split", "Fast", "Red and blue drift apart and back as the clips melt.", "colour split chromatic", Left},
    {"Cover", "Slides & wipes", "The new clip slides in over the old one.", "over", Left},
    {"Slide over", "Slides & wipes", "The new clip slides over the old one as it sinks back.", "page layer", Left},
    {"Squeeze", "Slides & wipes", "The old clip is squeezed away as the new one opens out.", "push shrink", Left},
    {"Circle", "Slides & wipes", "The new clip grows from the middle in a circle.", "round iris", Left},
    {"Clock wipe", "Slides & wipes", "A sweep goes round like the hand of a clock.", "radial spin", Left},
    {"Blinds", "Slides & wipes", "Slats open up like window blinds.", "venetian stripes", Right},
    {"Doors", "Slides & wipes", "The new clip opens from the middle, like doors.", "barn split", Left},
    {"Diagonal", "Slides & wipes", "A soft wipe from one corner to the other.", "corner", Left},
    {"Pixelate", "Fun", "The picture breaks into big blocks and back out.", "mosaic blocks 8-bit funny", Left},
    {"Shake", "Fast", "A camera knock between the clips.", "bump hit jolt", Left},
    {"Light leak", "Cinema", "Warm light sweeps across as the clips melt.", "leak glow warm sun", Left},
    {"Film burn", "Cinema", "The film burns through to white at the cut.", "burn fire", Left},
    {"Heartbeat", "Fun", "Two little beats of a zoom while the clips melt together.", "pulse beat funny", Left},
    {"TV off", "Fun", "Switches off like an old TV, then the next clip switches on.", "television crt funny", Left},
    {"Rewind", "Cinema", "Like a tape rewinding: torn bands and snow, then the next clip plays.",
     "tape vhs back reverse", Left},
    {"Film roll", "Cinema", "The clips roll past like frames on a strip of film.", "film strip reel sprocket", Up},
    {"Heart", "Fun", "The new clip appears inside a growing heart.", "love valentine funny", Left},
    {"Star", "Fun", "The new clip appears inside a turning star.", "shape cartoon funny", Left},
    {"Flashback", "Cinema", "A wavy, glowing melt, like a memory coming back.", "memory dream wave ripple", Left},
    {"Slices", "Slides & wipes", "Strips of the new clip slide in, each from the other side.", "strips stripes bars",
     Left},
    {"Iris", "Cinema", "The old clip closes to a dot; the new one opens from a dot.", "circle close silent movie",
     Left},
    {"Roll", "Fast", "Both clips roll through together, wobbling and blurred, like a bent film strip.",
     "scroll wobble distort strip flat", Up},
    {"Offset", "Fun", "The clips jump across in steps, with red and blue trails, like stop motion.",
     "stepped jump stutter echo shift", Left},
    {"Spyglass", "Cinema", "The new clip opens in a circle, like looking through a spyglass.",
     "lens circle telescope peek zoom", Left},
}};

// Names and keys come from the effect kinds' own tables.
constexpr std::array<BrowseTexts, 38> effect_rows{{
    {"Retro", "The picture breaks up and jumps, like a bad signal.", "digital broken"},
    {"Retro", "The look of an old video tape.", "tape wobble 80s"},
    {"Colour", "Red and blue drift apart.", "colour split chromatic"},
    {"Motion", "A handheld camera shake.", "shake jolt handheld earthquake"},
    {"Cinema", "Warm light washes across the picture.", "leak sun glow"},
    {"Retro", "Film burning at the edge, going white-hot.", "burn fire"},
    {"Retro", "Scratches, dust and flicker, like an old film.", "grain vintage movie"},
    {"Motion", "A zoom streak rushing out from the middle.", "speed rush radial"},
    {"Funny", "The picture mirrored down the middle.", "reflect symmetry"},
    {"Funny", "Four mirrored copies, like a kaleidoscope.", "kaleidoscope symmetry"},
    {"Motion", "Black and white flashes.", "flash blink"},
    {"Motion", "Quick flashes, a few a second.", "flash disco party"},
    {"Sparkle & weather", "Twinkling stars across the picture.", "stars glitter twinkle"},
    {"Colour", "Colour fringes at the edges, like a cheap lens.", "fringe rainbow rgb"},
    {"Funny", "Big chunky pixels.", "mosaic blocks censor 8-bit"},
    {"Colour", "Fewer colours, like a poster.", "flat comic"},
    {"Colour", "The picture in two colours of your choice.", "two tone poster colour"},
    {"Colour", "Glowing neon outlines.", "outline edges light"},
    {"Sparkle & weather", "Falling rain.", "weather drops water"},
    {"Sparkle & weather", "Falling snow.", "weather winter flakes"},
    {"Motion", "The picture beats like a heart.", "pulse zoom beat"},
    {"Cinema", "A faint ghost copy follows the picture.", "double echo trail"},
    {"Retro", "An old TV picture with lines and a curved glass look.", "crt television scanlines"},
    {"Motion", "The picture pulses soft and sharp to a beat.", "beat focus"},
    {"Sparkle & weather", "A flash of lightning.", "storm bolt thunder"},
    {"Sparkle & weather", "Crackling electric sparks.", "electricity"},
    {"Sparkle & weather", "Glowing embers rising.", "fire sparks"},
    {"Sparkle & weather", "Drifting smoke and fog.", "mist haze weather"},
    {"Sparkle & weather", "A ring of energy pulses out.", "power shockwave"},
    {"Sparkle & weather", "Floating magic dust.", "dust fairy glitter"},
    {"Retro", "A tape rewinding: torn bands, snow and a blinking rewind mark.", "tape back reverse vhs"},
    {"Funny", "A wide lens: the middle swells out.", "bulge wide lens big face"},
    {"Funny", "Like a funny mirror: swells and pinches back and forth.", "bulge pinch mirror wobble face"},
    {"Funny", "Comic and anime action lines rush out from the middle.", "manga action fast comic anime"},
    {"Cinema", "The blue streak a movie lens pulls out of bright lights.", "anamorphic flare light"},
    {"Cinema", "A soft glow around the bright parts, dreamy.", "bloom soft dream glow haze"},
    {"Cinema", "Black bars top and bottom, the shape of a cinema screen.", "letterbox widescreen movie"},
    {"Cinema", "The middle pushes in while the edges hold: the famous dolly zoom.", "dolly zoom jaws vertigo"},
}};

// The effects browser's first 24 tiles; kinds 24 to 37 follow in kind order.
constexpr std::array<std::uint8_t, 24> effect_lead_order{0,  1,  3,  4,  6,  2,  7,  12, 5,  22, 13, 21,
                                                         20, 23, 10, 11, 18, 19, 17, 16, 15, 14, 8,  9};

// Turns an item's kind into a row position that exists in both tables. A kind of 200 becomes 37,
// which is "Spyglass" for a transition. The limit is written as a number, so it has to move
// together with the table sizes.
std::size_t kind_index(BrowseItem item) { return std::min<std::size_t>(item.kind, 37); }

}  // namespace browse_lists_detail

namespace bld = browse_lists_detail;

std::vector<BrowseItem> browse_items(bool transitions) {
    std::vector<BrowseItem> out;
    if (transitions) {
        // Starts at 1 because row 0 is None, the plain cut, which gets no tile. That leaves 37
        // transitions.
        for (std::uint8_t k = 1; k < 38; ++k) out.push_back({0, k});
        return out;
    }
    // The lead array holds each kind from 0 to 23 exactly once, and the loop after it adds 24 to
    // 37, so no effect is missing or listed twice. A kind moved into the lead array has to leave
    // the range of that loop.
    for (const std::uint8_t k : bld::effect_lead_order) out.push_back({1, k});
    for (std::uint8_t k = 24; k < 38; ++k) out.push_back({1, k});
    return out;
}

// The returned views point into the constant tables, so they stay valid after the item is gone.
BrowseTexts browse_item_texts(BrowseItem item) {
    const std::size_t k = bld::kind_index(item);
    // Anything but zero counts as an effect here and in the other item lookups.
    if (item.effect) return bld::effect_rows[k];
    const bld::TransitionRow& r = bld::transition_rows[k];
    // Filled by position: category, description, search words. The row's name is left out, as
    // BrowseTexts has no place for it; browse_item_name delivers it.
    return {r.category, r.description, r.words};
}

// Takes the enum directly, so it does its own limiting to 37 instead of going through kind_index.
std::string_view transition_display_name(TransitionKind kind) {
    return bld::transition_rows[std::min<std::size_t>(static_cast<std::size_t>(kind), 37)].name;
}

TransitionDirection transition_default_direction(TransitionKind kind) {
    return bld::transition_rows[std::min<std::size_t>(static_cast<std::size_t>(kind), 37)].direction;
}

std::string_view browse_item_name(BrowseItem item) {
    const std::size_t k = bld::kind_index(item);
    // Effects show their label here, while ids and preview keys use clip_effect_kind_names. The
    // two tables must follow the same kind order.
    return item.effect ? clip_effect_kind_labels[k] : bld::transition_rows[k].name;
}

// Puts the name and the three texts into one string and looks for each query word in it. Words may
// sit in different fields and in any order: "warm leak" finds Light leak. A word also matches
// inside a longer one, so "spin" finds "Spinning". A query without words matches everything.
bool browse_item_matches(std::string_view query, std::string_view name, const BrowseTexts& texts) {
    std::string hay;
    // The blanks between the fields keep the end of one and the start of the next from forming a
    // false match, such as "fadesmooth" out of "Fade" and "Smooth".
    hay.append(name)
        .append(" ")
        .append(texts.category)
        .append(" ")
        .append(texts.description)
        .append(" ")
        .append(texts.search_words);
    hay = base::to_lower(hay);
    // Kept in a variable of its own so that the text being split stays alive while its words are
    // compared.
    const std::string q = base::to_lower(query);
    return std::ranges::all_of(base::split_white_space(q),
                               [&](std::string_view word) { return hay.find(word) != std::string::npos; });
}

// Works on its own copy of the list and hands that back. The remaining items keep their order, so
// a filtered browser shows tiles in the same sequence as the full one.
std::vector<BrowseItem> filter_browse_items(std::vector<BrowseItem> items, std::string_view query,
                                            std::optional<std::string_view> category) {
    const std::string_view q = base::trim_white_space(query);
    std::erase_if(items, [&](BrowseItem item) {
        const BrowseTexts texts = browse_item_texts(item);
        // Returns before the category is looked at, so a search covers the other categories as
        // well. A query of blanks is empty after trimming and leaves the choice to the category.
        if (!q.empty()) return !browse_item_matches(q, browse_item_name(item), texts);
        // Compared exactly, including upper and lower case: "fast" would not select the "Fast"
        // tiles.
        if (category) return texts.category != *category;
        return false;
    });
    return items;
}

// The prefix keeps the two groups apart where an effect and a transition share a name, as with
// Glitch.
std::string browse_item_id(BrowseItem item) {
    const std::size_t k = bld::kind_index(item);
    if (item.effect) return "effect-" + std::string(clip_effect_kind_names[k]);
    std::string name = base::to_lower(bld::transition_rows[k].name);
    // Kind 10 goes from "Cross zoom" to "cross zoom" to "cross-zoom", giving
    // "transition-cross-zoom".
    std::ranges::replace(name, ' ', '-');
    return "transition-" + name;
}

// Keeps the capitals and blanks of the display name, unlike browse_item_id. Both parts are copied
// into a new string, so the result does not depend on the tables' views.
std::string transition_preview_key(TransitionKind kind, TransitionDirection direction) {
    return std::string(transition_display_name(kind)) + "-" + std::string(transition_direction_name(direction));
}

std::string browse_preview_key(BrowseItem item) {
    const std::size_t k = bld::kind_index(item);
    if (item.effect) return "fx-" + std::string(clip_effect_kind_names[k]);
    // The index is already within the table, so the cast gives a kind that has a row. For kind 29
    // the default direction is Up and the key becomes "Film roll-up".
    const auto kind = static_cast<TransitionKind>(k);
    return transition_preview_key(kind, transition_default_direction(kind));
}

}  // namespace core
