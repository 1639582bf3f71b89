/*
 * Builds the list of templates the program comes with. A few small functions make text styles,
 * make() fills a Template from its parts, and builtin_template_list puts six of them together in
 * code. read_builtin_templates parses the stored document, and builtin_templates joins both lists
 * once and hands out the same list from then on.
 */
#include "core/forms/builtin_templates.hpp"

namespace core {

namespace {

// The base of the other styles here: it sets font and size and leaves the rest at the defaults of
// TextStyle. The callers then change only what differs, so a new default in TextStyle shows up in
// these templates too.
TextStyle style(std::string font, float size) {
    TextStyle s;
    s.font = std::move(font);
    s.size = size;
    return s;
}

// The small caption under a heading: plain, no outline, on a black box, sliding in.
TextStyle caption_box() {
    TextStyle s = style("inter", 0.038f);
    s.background = "#000000";
    s.outline = false;
    s.anim_in = Anim::Slide;
    return s;
}

// The big capital heading used by the travel and promo templates: a shadow takes the place of the
// outline.
TextStyle poster(std::string font, float size) {
    TextStyle s = style(std::move(font), size);
    s.outline = false;
    s.shadow = true;
    s.uppercase = true;
    s.anim_in = Anim::Pop;
    return s;
}

// Doesn't touch the outline, so it keeps the default of TextStyle, unlike caption_box and poster.
TextStyle call_out() {
    TextStyle s = style("inter-black", 0.065f);
    s.color = "#ffd400";
    s.anim_in = Anim::Pop;
    s.anim_out = Anim::Fade;
    return s;
}

// Takes its strings and lists by value and moves them in, so literals and temporaries are not
// copied a second time. Key, name and about are all strings in a row: swapping two of them would
// still compile. Template fields not set here keep their defaults, and a filter of std::nullopt
// means that none is named.
Template make(std::string key, std::string name, std::string about, FrameFormat aspect, std::vector<double> slots,
              TransitionKind transition, std::optional<std::string> filter, std::vector<Title> titles) {
    Template t;
    t.key = std::move(key);
    t.name = std::move(name);
    t.about = std::move(about);
    t.aspect = aspect;
    t.slots = std::move(slots);
    t.transition = transition;
    t.filter = std::move(filter);
    t.titles = std::move(titles);
    return t;
}

}  // namespace

std::vector<Template> builtin_template_list() {
    // Styles used by one template each, set up first so that the list below stays readable. Each
    // title gets its own copy.
    TextStyle channel = style("inter-black", 0.065f);
    channel.anim_in = Anim::Pop;
    channel.anim_out = Anim::Fade;
    TextStyle topic = style("inter", 0.05f);
    topic.outline = false;
    topic.shadow = true;
    topic.anim_in = Anim::Fade;
    TextStyle clutch = style("anton", 0.08f);
    clutch.color = "#ffd400";
    clutch.uppercase = true;
    clutch.anim_in = Anim::Pop;
    TextStyle moment = style("pacifico", 0.06f);
    moment.outline = false;
    moment.shadow = true;
    moment.anim_in = Anim::Fade;
    moment.anim_out = Anim::Fade;

    // In each title the numbers are start, duration and vertical place, timed against the slot
    // lengths added up. In "study" the slots begin at 0, 6, 12 and 18; each title starts 0.3 into
    // its slot and lasts 5.4, so it ends 0.3 before the next. In "promo" the slots begin at 0,
    // 2.5, 5 and 7.5, and the second title runs from 2.7 to 7.3, over two slots. After changing a
    // slot, work the title times out again.
    std::vector<Template> list;
    list.push_back(
        make("youtube-intro", "YouTube Intro", "Three quick shots and your channel name.", FrameFormat::Landscape,
             {2, 2, 2.5}, TransitionKind::Dissolve, "cinematic",
             {{"YOUR CHANNEL", 0.4, 3.0, 0.45, channel}, {"New videos every week", 3.6, 2.6, 0.62, caption_box()}}));
    list.push_back(make("study", "Study Presentation", "Four steady sections with clear headings.",
                        FrameFormat::Landscape, {6, 6, 6, 6}, TransitionKind::Fade, std::nullopt,
                        {{"Topic", 0.3, 5.4, 0.15, topic},
                         {"Point 1", 6.3, 5.4, 0.85, caption_box()},
                         {"Point 2", 12.3, 5.4, 0.85, caption_box()},
                         {"Summary", 18.3, 5.4, 0.85, caption_box()}}));
    list.push_back(make("travel", "Travel Reel", "Six fast shots with sunny colour.", FrameFormat::Portrait,
                        {1.6, 1.4, 1.4, 1.6, 1.4, 2.2}, TransitionKind::Slide, "sunset",
                        {{"WEEKEND AWAY", 0.2, 3.0, 0.2, poster("bebas", 0.09f)}}));
    list.push_back(make("gaming", "Gaming Clip", "One big moment, punchy title.", FrameFormat::Portrait, {20},
                        TransitionKind::None, "vibrant", {{"INSANE CLUTCH", 0.2, 3.5, 0.15, clutch}}));
    list.push_back(make("reel", "Instagram Reel", "Five soft shots, warm and calm.", FrameFormat::Portrait,
                        {2, 2, 2, 2, 2.5}, TransitionKind::Dissolve, "warm",
                        {{"a little moment", 0.5, 3.0, 0.5, moment}}));
    list.push_back(make("promo", "Product Promo", "Square post: reveal, details, call to action.", FrameFormat::Square,
                        {2.5, 2.5, 2.5, 3}, TransitionKind::Zoom, "bright",
                        {{"NEW", 0.2, 2.2, 0.2, poster("bebas", 0.09f)},
                         {"Your product name", 2.7, 4.6, 0.8, caption_box()},
                         {"ORDER NOW", 7.7, 2.8, 0.5, call_out()}}));
    return list;
}

// Parses the text anew on each call and passes a failure on to the caller, whereas
// builtin_templates turns it into a shorter list.
FormResult<std::vector<Template>> read_builtin_templates() {
    return Template::list_from_json(builtin_templates_text());
}

const std::vector<Template>& builtin_templates() {
    // A function-local static is initialised once, under the language's own guard.
    static const std::vector<Template> templates = [] {
        // The templates made in code go in first, so they keep the first places whether or not the
        // document can be read.
        std::vector<Template> all = builtin_template_list();
        auto read = read_builtin_templates();
        // A failed read is dropped without a message, and the list then holds only the templates
        // made in code. The elements are moved because `read` is a local that is thrown away right
        // after. Appending at the end keeps the document's own order.
        if (read) all.insert(all.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        return all;
    }();
    // The reference stays good until the program's statics are destroyed, so callers may keep it
    // or pointers to its elements; the list is const and never changes size.
    return templates;
}

}  // namespace core
