/*
 * Holds the help cards as constant tables and answers two questions about them: which cards match
 * a typed query, and what short identifier a card's name turns into. The cards sit in one array
 * per group, and `groups` lists those arrays in display order. Both feature_groups and
 * search_features read that one list, so the screen and the search results follow the same order.
 * No call changes the tables, and the views handed out point into them. feature_slug stands apart:
 * it works from the name it is given and does not look at the tables.
 */
#include "app/vexel/help/help_features.hpp"

#include <array>

#include "app/vexel/workspace/menus.hpp"
#include "base/unicode.hpp"
#include "core/graphics/search_and_times.hpp"

namespace app {

namespace help_features_detail {

// Show-me targets (see show_me).
constexpr std::uint8_t home = 0, media = 1, captions = 2, text = 3, words = 4, audio = 5, stickers = 6, shapes = 7,
                       advanced = 8, export_panel = 9, templates = 10, brand = 11, zoom_tool = 12, transition_tool = 13,
                       blank = 14, short_card = 15, none = no_show_me;

// Each row fills HelpFeature by position: name, place, description, show-me target. The number in
// the array type has to follow the rows: a row too many does not compile, while a number too high
// compiles and leaves blank cards at the end, with empty texts and no link. The outer braces are
// for std::array and the inner ones for the array it wraps; with a single pair the first row would
// be taken for the whole wrapped array. Cards may share a target, as Templates and Preview a
// template both do with 10.
constexpr std::array<HelpFeature, 8> start{{
    {"Make a Short from a video", "Home \u2192 Turn a video into a Short",
     "Pick a video. Korvane makes it vertical, adds captions and cuts the pauses; then you fine-tune it.", short_card},
    {"Templates", "Home \u2192 Templates, or Start from a template",
     "Podcast clip, talking head, listicle, interview and more. Pick one and swap in your own clips.", templates},
    {"Preview a template", "Home \u2192 Templates \u2192 Preview",
     "Plays the template with numbered sample pictures, so you see its timing and motion before you use it.",
     templates},
    {"Add a template inside a video", "Media on the left \u2192 Add a template",
     "Puts a template into your video at the start, at the playhead or at the end. Its samples wait for your "
     "clips.",
     media},
    {"Blank project and formats", "Home \u2192 Blank project",
     "Choose tall 9:16 for Shorts, Reels and TikTok, wide 16:9 for YouTube, square 1:1 or a size of your own. "
     "The format button in the top bar changes it later.",
     blank},
    {"Record your screen", "Home \u2192 Record your screen, or Media \u2192 Record screen",
     "Records the whole screen with your microphone, the computer's sound and, if you like, your camera in a "
     "circle. Stop it from the recording bar.",
     media},
    {"Blurred background strength", "Select a clip \u2192 tools under the picture \u2192 Fit \u2192 Blur",
     "When a wide clip sits in a tall frame, the empty space shows a blurred copy of it. The slider makes the "
     "blur softer or stronger.",
     none},
    {"Simple and Advanced", "Top bar",
     "Simple shows the most used tools as plain choices. Advanced adds track names, an inspector with sliders, "
     "speed curves and more. Switch any time.",
     advanced},
}};

constexpr std::array<HelpFeature, 69> add_and_arrange{{
    {"Add videos, photos and music", "Media on the left \u2192 Add files, \u2318I, or drop files on the window",
     "Videos, photos and songs join the project's files; drag them onto the timeline or press + to add them at "
     "the playhead.",
     media},
    {"Put clips on the timeline", "Media on the left \u2192 drag a file onto the timeline",
     "Drop it on a track, or between tracks for a new one. + on a file puts it at the playhead.", media},
    {"Picture in picture", "Drag a second video onto a track above the main one",
     "The upper clip shows over the lower one. Move and resize it on the preview.", media},
    {"Free music", "Audio on the left \u2192 Music",
     "Songs you may use in your videos. Listen first, then add one under your video.", audio},
    {"Sound effects", "Audio on the left \u2192 Sound effects",
     "Whooshes, pops, clicks and more. Listen, then drag one to where it should sound.", audio},
    {"Stickers", "Stickers on the left",
     "Emoji, arrows, shapes and moving stickers. Click one to put it over the video at the playhead.", stickers},
    {"Voiceover", "Microphone button above the timeline",
     "Record your voice while the video plays. The take lands on an audio track at the playhead.", none},
    {"Replace a clip", "Right-click a clip \u2192 Replace with\u2026",
     "Swaps the clip's file for another one and keeps its place, length, effects and look.", none},
    {"Split", "S or \u2318B at the playhead",
     "Cuts the selected clip, or every clip under the playhead, in two where the playhead stands.", none},
    {"Trim", "Drag a clip's left or right end",
     "Shortens or lengthens a clip from either end. With the magnet on, the clips after it follow.", none},
    {"Slip and roll", "\u2325\u2318 + drag a clip, or \u2325 + drag a cut",
     "Slip shows an earlier or later part of a clip's video in the same place (\u2325, and \u2325. move a frame). "
     "Roll moves the cut between two clips: one gets longer as the other gets shorter.",
     none},
    {"Volume line", "The line across a clip's sound wave",
     "Drag the line up or down to make the clip louder or quieter; the level shows while you drag.", none},
    {"Transition length", "Select a clip \u2192 Transition",
     "Longer transitions are slower and softer; shorter ones are snappier.", transition_tool},
    {"Hide a clip", "Right-click a clip \u2192 Switch off, or \u21E7E",
     "A switched-off clip stays on the timeline but is not seen, heard or exported. Do it again to switch it back "
     "on.",
     none},
    {"Go to a time", "Click the time above the timeline, or \u2318J",
     "Type 83, 1:23 or 1:23:12 (minutes, seconds, frames).", none},
    {"Insert edit", "Drop a file on a cut with the magnet on",
     "The clips after the cut move later to make room, so nothing is covered.", none},
    {"Keyframe graph", "Advanced \u2192 Inspector \u2192 the graph under a slider's keyframes",
     "Shows how a value changes over time. Drag its points to change the timing; ease in and out for smooth "
     "motion.",
     none},
    {"Adjustment layer", "Stickers on the left \u2192 Shapes & diagrams \u2192 Adjustment layer",
     "An empty clip on a track above the others: its colour and effects change every clip under it while it "
     "lasts.",
     none},
    {"Multicam viewer", "A podcast project \u2192 the camera tiles on the preview",
     "Shows every camera at once. Click a tile, or press 1 to 4, to cut to that camera at the playhead.", none},
    {"Compound clips (nested sequences)", "Select clips \u2192 right-click \u2192 Make a compound clip (\u2325G)",
     "Several clips become one clip that you move, trim and style as one. \u2325\u21E7G breaks it apart again.", none},
    {"Group clips", "Select clips \u2192 \u2318G",
     "Grouped clips are selected and moved together. \u2318\u21E7G ungroups them.", none},
    {"Change the keyboard shortcuts", "Help \u2192 Features and Shortcuts \u2192 Keyboard shortcuts",
     "Click any key and press the one you want instead; + adds another key, right-click takes one away. Or pick a "
     "ready-made set: like Premiere Pro, Final Cut Pro or DaVinci Resolve.",
     none},
    {"Save a look", "Tools \u2192 Filters \u2192 Save this look",
     "Keeps the clip's colour settings as a look of your own in the add-ons folder, ready for any clip in any "
     "project.",
     none},
    {"Add-ons", "The add-ons folder: looks, luts, templates",
     "Put .cube LUTs, saved looks, templates and packs into the add-ons folder and they show up next to the "
     "built-in ones.",
     none},
    {"Drag a copy", "\u2325 + drag a clip", "Leaves the clip where it was and drops a copy where you let go.", none},
    {"Missing files", "A clip whose file is gone \u2192 Find the file",
     "When a file was moved or renamed, point Korvane to it once; every clip that used it comes back.", none},
    {"In and Out points", "I and O at the playhead",
     "Marks the part to play, loop or export. \u2325X clears the marks.", export_panel},
    {"Trim to the playhead", "Q and W",
     "Q cuts away the part of the selected clip before the playhead, W the part after it.", none},
    {"Move", "Drag a clip, or , and . for one frame",
     "Drag a clip along its track or onto another track; , and . nudge the selected clips by one frame.", none},
    {"Delete and close gaps", "\u232B deletes, \u21E7\u232B deletes and closes the gap",
     "Delete leaves a gap where the clip was; deleting with \u21E7 pulls the later clips back.", none},
    {"Gaps and the magnet", "Magnet button above the timeline",
     "With the magnet on, the clips of the main track stay together with no gaps. Right-click a gap to close it.",
     none},
    {"Select several clips", "\u21E7 or \u2318 + click, or drag on empty space",
     "Select more clips at once to move, delete, copy or style them together. \u2318A selects everything.", none},
    {"Tracks", "Advanced \u2192 the track names left of the timeline",
     "Mute, solo, lock or hide a track, rename it with a double-click, or drag its edge to make it taller.", none},
    {"Markers", "M, or the marker button above the timeline",
     "Marks a moment to come back to. \u2191 and \u2193 jump between markers and cuts.", none},
    {"Undo", "\u2318Z, or the arrows in the top bar",
     "Every change can be taken back; \u2318\u21E7Z puts it back again.", none},
    {"Project files", "File \u2192 Save As\u2026 (\u2318\u21E7S), File \u2192 Open Project\u2026 (\u2318O)",
     "Projects save themselves as you work (Home \u2192 Recent projects). Save As also keeps one as a .korvane "
     "file: double-click it to carry on exactly where you left off.",
     home},
    {"Big preview", "F, or the button under the picture",
     "Shows the picture as large as the window allows, for watching. Esc or F goes back.", none},
    {"Sound level meter", "Beside the preview while it plays",
     "Shows how loud the sound is. Keep the bars out of the red so nothing distorts.", none},
    {"Volume keyframes", "Advanced \u2192 Inspector \u2192 Sound \u2192 the keyframe button of Volume",
     "Changes the volume over time: one point where the change starts and one where it ends.", none},
    {"Even out loudness", "Select a clip \u2192 Sound \u2192 Even out loudness",
     "Brings quiet and loud clips to the same level that social sites expect.", none},
    {"Colour wheels", "Advanced \u2192 Inspector \u2192 Colour \u2192 Wheels",
     "Shift the colour of the dark, middle and bright parts of the picture on their own.", none},
    {"Auto colour and Match colour", "Select a clip \u2192 Colour \u2192 Auto or Match",
     "Auto fixes brightness and colour in one click; Match makes a clip look like another one.", none},
    {"Film grain and glow", "Select a clip \u2192 Effects",
     "Grain adds the texture of film; glow makes the bright parts bloom softly.", none},
    {"Curves and scopes", "Advanced \u2192 Inspector \u2192 Colour \u2192 Curves",
     "Bend the curves to change brightness and colours precisely; the scopes show the picture's levels.", none},
    {"Podcast: edit videos from 2+ cameras", "Home \u2192 Blank project \u2192 Podcast",
     "Add one file per camera. Korvane lines them up by their sound and cuts between them; change any cut with "
     "1 to 4.",
     none},
    {"Cinematic mode", "Select a clip \u2192 Effects \u2192 Cinematic",
     "Black bars, a film look and soft motion for a movie feel.", none},
    {"Try looks on a title", "Select a title \u2192 the styles in the panel",
     "Point at a style to see it on your title at once; click to keep it.", none},
    {"Save draft", "\u2318S, or File \u2192 Save",
     "Saves the project now. It saves itself as you work anyway; the top bar says when it last did.", none},
    {"Delete a track", "Right-click a track's name \u2192 Delete track",
     "Removes the track and every clip on it. Undo brings it back.", none},
    {"Move a mask", "Select a clip with a mask \u2192 drag the mask on the preview",
     "Drag the mask's shape to move it; drag its handles to resize it or soften its edge.", none},
    {"Moving stickers", "Stickers on the left \u2192 the movement chips",
     "Choose how new stickers come in: pop, slide, bounce or not at all.", none},
    {"Headline layout", "Text on the left \u2192 Headline",
     "A big title at the top with the video under it, the way news and podcast clips look.", none},
    {"Blurred background", "Select a clip \u2192 Fit \u2192 Blur",
     "Fills the empty space around a clip with a blurred copy of itself instead of black.", none},
    {"Transition direction", "Select a clip \u2192 Transition \u2192 the arrows",
     "Slides and wipes can go left, right, up or down.", transition_tool},
    {"Blur or remove the background", "Select a clip \u2192 Effects \u2192 Background",
     "Finds the person in the picture and blurs or removes what is behind them, no green screen needed.", none},
    {"Captions on long videos", "Captions on the left \u2192 Make captions",
     "Long videos are listened to in parts at the same time, so an hour of talk takes minutes. Keep working "
     "meanwhile.",
     none},
    {"Best moments (long video into Shorts)", "Home \u2192 Long video \u2192 several Shorts",
     "Pick a podcast, interview or stream. Korvane finds the best moments; tick the ones you like and each "
     "becomes a captioned Short.",
     none},
    {"Write the post", "Export \u2192 Write post",
     "Writes a title, a description and hashtags for the site you post to, from what is said in your video.", none},
    {"Your own AI account for posts", "Write post \u2192 Use my AI account",
     "Paste a key of your own AI account to write posts with its model; the key stays in the system's keychain.", none},
    {"Infographics", "Stickers on the left \u2192 Shapes & diagrams",
     "Charts, steps, timelines and comparisons that you fill with your own words and numbers.", shapes},
    {"Animated titles", "Select a title \u2192 In and Out",
     "Choose how a title comes in and goes out; point at an animation to see it on the preview.", none},
    {"Steady a shaky clip", "Select a clip \u2192 Effects \u2192 Stabilise",
     "Smooths a handheld shot. Stronger settings crop a little more of the edges.", none},
    {"Follow something with a mask", "Select a clip \u2192 Mask \u2192 Track",
     "The mask follows a moving face or object through the clip, so a blur or a colour change stays on it.", none},
    {"Colour inside a mask only", "Select a clip \u2192 Mask \u2192 Colour inside",
     "Grades only what is inside the mask, a face for example, and leaves the rest as it was.", none},
    {"Pin text or a sticker to something", "Select a title or sticker \u2192 Track",
     "The title or sticker moves with what it is pinned to, like a label that follows a person.", none},
    {"Masks and blurring", "Select a clip \u2192 Mask",
     "Draw a circle, a rectangle or a shape over part of the picture to blur it, hide it or colour it on its own.",
     none},
    {"Word-by-word captions", "Captions on the left \u2192 words at a time",
     "Show one word, a few words or whole lines at a time, with the spoken word highlighted.", captions},
    {"More templates, styles and stickers",
     "Home \u2192 Templates \u2192 More from the library, or Stickers \u2192 Get more stickers",
     "Browse the library for new templates, title styles, music and stickers, and add them with one click.", templates},
    {"Colour LUTs", "Tools \u2192 Filters \u2192 your LUTs",
     "Put .cube files into the add-ons folder's luts folder to use them as filters; the strength slider blends "
     "them in.",
     none},
}};

// These rows end in `none`, which is no_show_me (255), the same value a row gets when its fourth
// field is left out. With no link on the card, the place text is all the reader has to find the
// feature, so it must be enough on its own.
constexpr std::array<HelpFeature, 3> on_the_preview{{
    {"Move, resize and rotate", "Click a clip, title or sticker on the preview",
     "Drag to move it, drag a corner to resize it, drag the round handle to turn it. Esc takes a drag back.", none},
    {"Safe zones", "The button under the preview",
     "Shows where each site puts its buttons and captions, so nothing important hides behind them.", none},
    {"Change the shape", "Select a shape or line on the preview \u2192 drag its points",
     "Drag the points of a shape, arrow or line to reshape it.", none},
}};

// The targets split the group in two: making and saving captions leads to `captions` (2), cutting
// by text leads to `words` (4). A wrong constant still compiles, since every target is a plain
// std::uint8_t, so compare it with the place text when adding a row.
constexpr std::array<HelpFeature, 5> words_and_captions{{
    {"Automatic captions", "Captions on the left \u2192 Make captions",
     "Listens to the speech on your own computer and writes timed captions; pick the language and a style.", captions},
    {"Edit by words", "Captions on the left \u2192 Words",
     "Read what was said and cut the video by deleting words from the text.", words},
    {"Remove pauses", "Words \u2192 Remove pauses",
     "Finds the quiet gaps between sentences and cuts them out; look through the list first if you like.", words},
    {"Remove filler words", "Words \u2192 Remove filler words",
     "Finds um, uh and other fillers; cut them all at once or one by one.", words},
    {"Save captions as .srt", "Captions on the left \u2192 Save as .srt",
     "Saves the captions as a SubRip file for YouTube and other players.", captions},
}};

// The plain name `text` already stands for show-me target 3 in this namespace, so an array called
// `text` would not compile. The first two cards lead to that target, the third to `brand` (11).
constexpr std::array<HelpFeature, 3> text_features{{
    {"Titles", "Text on the left", "Click a style to add a title at the playhead, then type on the preview.", text},
    {"Text styles", "Select a title \u2192 Text on the left",
     "Font, size, colour, outline, shadow and background; save a style to use it again.", text},
    {"Brand kit", "Home \u2192 Brand kit", "Your logo, colours, intro and outro, added to any video in one click.",
     brand},
}};

// A card can be found by a word in any of its three texts, so wording matters for search too:
// "hiss" leads to Reduce noise although the title does not contain it. Moving a row within this
// table or to another one changes its place on screen and in the search results, but not its slug,
// which comes from the name alone.
constexpr std::array<HelpFeature, 23> look_and_sound{{
    {"Fit, Fill and rotate", "Select a clip \u2192 tools under the picture \u2192 Fit",
     "Fit shows the whole picture, Fill covers the frame; rotate and flip turn a sideways clip around.", none},
    {"Follow face (auto-reframe)", "Select a clip \u2192 Fit \u2192 Follow face",
     "Keeps the speaker's face in the frame when a wide video becomes tall.", none},
    {"Stop or cancel", "The Stop button of a running job",
     "Captions, exports, clean-ups and other long jobs can be stopped at any time; nothing changes until they "
     "finish.",
     none},
    {"Add a track", "Drop a clip below the last track",
     "A new track for layering video, sound or text over what is already there.", none},
    {"Filters", "Select a clip \u2192 Filters",
     "Ready-made looks: point at one to preview it, click to use it, then set its strength.", none},
    {"Green screen", "Select a clip \u2192 Effects \u2192 Green screen",
     "Removes a green or blue background; pick the colour on the picture and fine-tune the edge.", none},
    {"Copy and paste a look", "\u2325\u2318C on one clip, \u2325\u2318V on another",
     "Copies colour, effects, speed or position and pastes the parts you choose onto other clips.", none},
    {"Speed", "Select a clip \u2192 tools under the picture \u2192 Speed",
     "Makes a clip faster or slower; the voice keeps its pitch.", none},
    {"Speed ramps", "Select a clip \u2192 Speed \u2192 Ramps",
     "Slows down or speeds up within one clip for a dramatic moment; pick a ramp or draw your own curve.", none},
    {"Freeze frame and play backwards", "Select a clip \u2192 Speed \u2192 Freeze or Backwards",
     "Hold one picture for a moment, or play a clip in reverse.", none},
    {"Zoom in slowly, or on a spot", "Select a clip \u2192 Zoom",
     "A slow zoom brings still shots to life; click a spot on the preview to zoom into it.", zoom_tool},
    {"Animate", "Select a clip \u2192 Animate",
     "Ready-made moves: pop in, slide, shake, spin. They work on clips, titles and stickers.", none},
    {"Show the tour again", "Help \u2192 Show the tour again",
     "Four quick pointers at the main controls: add videos, the tools, captions and Export.", none},
    {"Keyframes", "Advanced \u2192 Inspector \u2192 the keyframe button next to a slider",
     "Set a value at one moment and another later; Korvane moves smoothly between them.", advanced},
    {"Transitions", "Select a clip \u2192 Transition, or \u2318T at a cut",
     "Fades, slides, zooms and wipes between clips; \u2318T adds the default one.", transition_tool},
    {"Rewind a part", "Select a clip \u2192 Speed \u2192 Rewind",
     "Plays a moment backwards and then forwards again, the classic rewind.", none},
    {"Take an effect or transition off", "Select the clip \u2192 the \u00d7 of the effect in the tools panel",
     "Removes one effect, look or transition and keeps the rest.", none},
    {"Effects on one track", "Put an adjustment layer on the track above",
     "Gives every clip under it the same colour and effects at once.", none},
    {"Soft, Normal or Bold transitions", "Select a clip \u2192 Transition \u2192 Soft, Normal or Bold",
     "Sets how strong and how long the transitions feel.", transition_tool},
    {"Volume and fades", "Select a clip \u2192 Sound",
     "Make a clip louder or quieter and fade its sound in and out at the ends.", none},
    {"Reduce noise", "Select a clip \u2192 Sound \u2192 Clean up voice",
     "Takes away hum, hiss, wind and room echo so the voice stands out.", none},
    {"Extract audio", "Right-click a clip \u2192 Extract audio",
     "Puts the clip's sound on an audio track of its own, to move or edit it apart from the picture.", none},
    {"Beat sync", "Select a music clip \u2192 Sound \u2192 Cut to the beat",
     "Finds the beats in the song and puts the cuts on them, so the video moves with the music.", none},
}};

// Export leads to export_panel (9), as In and Out points does in add_and_arrange. Projects save
// themselves leads to `home`, whose value is 0 and which is a real target: a card without a link
// has 255, so test against no_show_me and not against zero.
constexpr std::array<HelpFeature, 2> share{{
    {"Export", "Export button, or \u2318E",
     "Pick where you'll post it; size, quality and time left are shown. Exports use your computer's video "
     "encoder.",
     export_panel},
    {"Projects save themselves", "Home \u2192 Recent projects",
     "Every change is saved a moment after you make it; deleted projects wait in Recently deleted.", home},
}};

// Each entry pairs a heading with a span over one of the arrays above, a pointer and a length
// only, so a table that grows is picked up here without a change. The arrays have to be declared
// before this point and keep static storage for the spans to stay valid. A new array is neither
// shown nor searched until it is listed here and the 7 is raised to 8. The groups now hold 8 + 69
// + 3 + 5 + 3 + 23 + 2 = 113 cards.
constexpr std::array<FeatureGroup, 7> groups{{
    {"Start", start},
    {"Add and arrange", add_and_arrange},
    {"On the preview", on_the_preview},
    {"Words and captions", words_and_captions},
    {"Text", text_features},
    {"Look and sound", look_and_sound},
    {"Share", share},
}};

}  // namespace help_features_detail

// The array converts to a span that points at it, so nothing is copied and the result stays valid
// for the whole run of the program. The tables are constexpr at namespace scope and so have
// internal linkage: other source files cannot name them and get the catalogue through this call.
std::span<const FeatureGroup> feature_groups() { return help_features_detail::groups; }

// Turns the query into lower-case words, then walks the catalogue once and keeps the names of the
// cards that match, without ranking them. For example "  Backwards MOMENT " becomes "backwards"
// and "moment" and gives Freeze frame and play backwards, then Rewind a part, the order in which
// look_and_sound lists them. The result carries names only, so two cards with the same name could
// not be told apart in it; keep names distinct.
std::vector<std::string_view> search_features(std::string_view query) {
    // A query of white space alone trims to an empty string and is from then on handled like an
    // empty query.
    const std::string lowered = base::to_lower(base::trim_white_space(query));
    // The pieces are views that own no characters, so the lowered text needs a named variable that
    // outlives them; splitting a temporary would leave them pointing at freed text.
    const std::vector<std::string_view> split = base::split_white_space(lowered);
    // Each view is copied into a std::string for help_entry_matches. A string_view becomes a
    // string only through an explicit construction, which the iterator-pair constructor performs
    // for each element. This happens once, before the loops, so all cards are checked against the
    // same list. An empty query leaves the list empty, and then no word can rule a card out.
    const std::vector<std::string> words(split.begin(), split.end());
    std::vector<std::string_view> found;
    // Groups on the outside, rows on the inside: this walk alone gives the results their order, as
    // nothing sorts them afterwards. It does not stop early, so each query reads the full
    // catalogue.
    for (const FeatureGroup& g : help_features_detail::groups) {
        // The group's own name is not part of what is compared. "share" would therefore find a
        // card only if the card's own text held it, not because the card sits in the Share group.
        for (const HelpFeature& f : g.features) {
            // Three strings are built afresh for each card on each search. The text goes in as the
            // table has it, with its capitals and key symbols; only the query has been lower-cased
            // at this point.
            const core::HelpEntry entry{std::string(f.name), std::string(f.place), std::string(f.description)};
            // Keeps f.name, which views a literal in the table, and not the text of `entry`: that
            // object is destroyed at the end of this pass, and a view into it would dangle.
            if (core::help_entry_matches(words, entry)) found.push_back(f.name);
        }
    }
    // The vector belongs to the caller, while the names in it view the static tables, so they stay
    // valid after the query and this call are gone. An empty vector means that no card matched.
    return found;
}

// menu_item_id makes the identifier, then the menu prefix is cut from the front. "Podcast: edit
// videos from 2+ cameras" gives "podcast-edit-videos-from-2-cameras": the colon and the space
// after it form one run, and so do the plus sign and its space. Renaming a card changes its slug,
// and names that differ only in case or punctuation share one: "Beat sync" and "Beat-Sync" would
// both give "beat-sync".
std::string feature_slug(std::string_view name) {
    // Left non-const because the loop shortens it in place. Each pass removes the five characters
    // of "menu-", so the loop ends as soon as the text starts with something else, and an id
    // without the prefix passes through unchanged.
    std::string id = menu_item_id(name);
    while (id.starts_with("menu-")) id.erase(0, 5);
    return id;
}

}  // namespace app
