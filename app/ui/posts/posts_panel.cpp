#include "app/ui/posts/posts_panel.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/shell/data_dir.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/posts/post_requests.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "base/unicode.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "platform/open_url.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace posts_panel_detail {

constexpr std::array<core::AiProvider, 3> providers = {core::AiProvider::Claude, core::AiProvider::OpenAi,
                                                       core::AiProvider::Gemini};
constexpr std::size_t most_model_chips = 8;

gui::Div line(std::string text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::move(text)));
}

gui::Div section_label(std::string text) { return line(std::move(text), 11, kit::DIM).font_weight(600); }

gui::Div chip_row(std::vector<gui::AnyElement> chips) {
    return gui::div().flex_row().flex_wrap().gap(px(6)).children(std::move(chips));
}

std::string lower(std::string_view name) { return base::to_lower(name); }

// The post area: made at the first drawing, kept in step with the shown post both ways.
void keep_text_area(Vexel& v) {
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    PostsState& s = posts_of(v);
    const std::string post = shown_post(v);
    if (!s.text_area) {
        auto area = kit::new_table_field(app, "The post will appear here. You can also just type one.", post);
        s.text_area_changes = app.subscribe<kit::TextInputEvent>(
            area.id(), [view = services_of(v).self, box = area.downgrade()](const kit::TextInputEvent& e, gui::App& a) {
                if (e != kit::TextInputEvent::Changed) return;
                auto held = box.upgrade();
                if (!held) return;
                const std::string typed = held->read(a).str();
                (void)with_vexel(a, view, [&](Vexel& x) { set_shown_post(x, typed); });
            });
        s.text_area = std::move(area);
        return;
    }
    if (s.text_area->read(app).str() != post)
        s.text_area->update(app, [&](kit::TextInput& t, kit::TextInput::Cx& cx) { t.set_text(post, cx); });
}

void keep_key_input(Vexel& v, core::AiProvider provider) {
    if (services_of(v).app == nullptr || posts_of(v).key_input) return;
    posts_of(v).key_input = kit::new_text_field(
        *services_of(v).app, fmt::format("Paste your {} API key", ai_display_name(provider)), kit::FieldShape::Single);
}

std::string source_line(const Vexel& v) {
    if (posts_of(v).quality != PostQuality::Account)
        return "From what's said in the video. Written on this computer; nothing is sent anywhere.";
    const auto& settings = writing_of(v).ai.settings;
    if (settings && settings->provider)
        return fmt::format("From what's said in the video. Written by your {} account.",
                           ai_display_name(*settings->provider));
    return "From what's said in the video, by your own AI account.";
}

gui::AnyElement account_section(Vexel& v) {
    const AiAccountState& ai = writing_of(v).ai;
    gui::Div col = qa_probe(gui::div().id("post-ai-panel"), "post-ai-panel");
    col.flex_col().gap(px(8));
    col.child(chip_row(ai_provider_chips(v)));
    const std::optional<core::AiProvider> provider = ai.settings ? ai.settings->provider : std::nullopt;
    if (!provider) {
        col.child(
            line("Use your own Claude, ChatGPT or Gemini account to write the posts: choose one, then paste its "
                 "API key.",
                 12, kit::MUTED));
        return col;
    }
    const std::string name(ai_display_name(*provider));
    const std::optional<std::string> key = cached_ai_key(v, *provider);
    const bool has_key = key && !key->empty();
    if (posts_of(v).key_input || !has_key) {
        keep_key_input(v, *provider);
        gui::Div row = gui::div().flex_row().items_center().gap(px(6));
        if (posts_of(v).key_input)
            row.child(qa_probe(gui::div().id("post-ai-key").flex_1().child(gui::view(*posts_of(v).key_input)),
                               "post-ai-key"));
        row.child(kit::primary_button("post-ai-save", std::nullopt, "Save key")
                      .on_click([weak = services_of(v).self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                          (void)with_vexel(app, weak, [&](Vexel& x) {
                              const std::string typed =
                                  posts_of(x).key_input ? posts_of(x).key_input->read(app).str() : std::string();
                              save_post_ai_key(x, typed);
                          });
                      }));
        row.child(kit::button("post-ai-get", std::nullopt, "Get a key\u2026")
                      .border(1)
                      .border_color(kit::HAIRLINE)
                      .on_click([p = *provider](const gui::ClickEvent&, gui::Window&, gui::App&) {
                          (void)platform::open_url(ai_key_page(p));
                      }));
        col.child(std::move(row));
    } else {
        gui::Div row = qa_probe(gui::div().id("post-ai-saved"), "post-ai-saved");
        row.flex_row().items_center().gap(px(6));
        row.child(line(fmt::format("Your {} key: {} (kept in this computer's keychain)", name, masked_ai_key(*key)), 12,
                       kit::MUTED)
                      .flex_1());
        row.child(kit::quiet_button("post-ai-change", std::nullopt, "Change").on_click(vexel_click(v, [](Vexel& x) {
            posts_of(x).key_input.reset();
            if (services_of(x).app != nullptr)
                posts_of(x).key_input = kit::new_table_field(*services_of(x).app, "Paste the new key");
        })));
        row.child(kit::quiet_button("post-ai-forget", std::nullopt, "Remove").on_click(vexel_click(v, [](Vexel& x) {
            remove_post_ai_key(x);
        })));
        col.child(std::move(row));
    }
    if (posts_of(v).key_checking) col.child(line(fmt::format("Checking the key with {}\u2026", name), 12, kit::MUTED));
    else if (ai.key_message)
        col.child(qa_probe(line(*ai.key_message, 12, kit::DANGER).id("post-ai-error"), "post-ai-error"));
    else if (!ai.models.empty())
        col.child(qa_probe(line("Key works", 12, kit::MUTED).id("post-ai-status"), "post-ai-status"));
    if (!ai.models.empty()) {
        col.child(line("MODEL", 11, kit::DIM));
        col.child(chip_row(ai_model_chips(v)));
    }
    col.child(line(fmt::format("What's said in the video is sent to {} to write the posts, and they charge your "
                               "account for it. Nothing else leaves this computer.",
                               name),
                   11.5f, kit::DIM));
    return col;
}

}  // namespace posts_panel_detail

std::vector<gui::AnyElement> platform_chips(const Vexel& v) {
    const PostsState& s = posts_of(v);
    std::vector<gui::AnyElement> chips;
    for (std::size_t i = 0; i < post_platforms.size(); ++i) {
        const std::string name(post_platforms[i].name);
        std::string label = name;
        if (s.job && s.job->status.kind == PostStatus::Kind::Writing && s.job->status.platform == i)
            label = name + " \u00B7 writing\u2026";
        else if (i < s.posts.size() && !s.posts[i].empty()) label = name + " \u2713";
        chips.emplace_back(kit::choice_chip("post-for-" + posts_panel_detail::lower(name), label, s.site == i)
                               .on_click(vexel_click(v, [i](Vexel& x) { choose_post_site(x, i); })));
    }
    return chips;
}

std::vector<gui::AnyElement> tone_chips(const Vexel& v) {
    std::vector<gui::AnyElement> chips;
    for (std::size_t i = 0; i < post_tones.size(); ++i) {
        const std::string name(post_tones[i].name);
        chips.emplace_back(kit::choice_chip("post-tone-" + posts_panel_detail::lower(name), name, posts_of(v).tone == i)
                               .on_click(vexel_click(v, [i](Vexel& x) { choose_post_tone(x, i); })));
    }
    return chips;
}

std::vector<gui::AnyElement> writer_model_chips(const Vexel& v) {
    std::vector<gui::AnyElement> chips;
    const std::filesystem::path folder = models_dir();
    const auto rows = writer_models();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WriterModel& row = rows[i];
        std::string label = row.id == "quick" ? "Fast" : "Better";
        if (!row.is_downloaded(folder)) label = fmt::format("{} ({:.1f} GB download)", label, row.size_mb / 1024.0);
        const auto quality = static_cast<PostQuality>(i);
        chips.emplace_back(
            kit::with_tip(kit::choice_chip("post-model-" + row.id, label, posts_of(v).quality == quality),
                          kit::tip_text(row.about))
                .on_click(vexel_click(v, [quality](Vexel& x) { choose_post_quality(x, quality); })));
    }
    chips.emplace_back(
        kit::with_tip(
            kit::choice_chip("post-model-account", "Use my AI account", posts_of(v).quality == PostQuality::Account),
            kit::tip_text("Write with your own Claude, ChatGPT or Gemini account, with its API key. Usually "
                          "better writing; what's said in the video is sent to that service."))
            .on_click(vexel_click(v, [](Vexel& x) { choose_post_quality(x, PostQuality::Account); })));
    return chips;
}

std::vector<gui::AnyElement> ai_provider_chips(const Vexel& v) {
    const auto& settings = writing_of(v).ai.settings;
    std::vector<gui::AnyElement> chips;
    for (const core::AiProvider p : posts_panel_detail::providers) {
        const bool chosen = settings && settings->provider == p;
        chips.emplace_back(kit::choice_chip("post-ai-" + std::string(ai_credential_name(p)), ai_display_name(p), chosen)
                               .on_click(vexel_click(v, [p](Vexel& x) { pick_post_ai_provider(x, p); })));
    }
    return chips;
}

std::vector<gui::AnyElement> ai_model_chips(const Vexel& v) {
    const AiAccountState& ai = writing_of(v).ai;
    std::vector<gui::AnyElement> chips;
    for (std::size_t i = 0; i < ai.models.size() && i < posts_panel_detail::most_model_chips; ++i) {
        const std::string& name = ai.models[i];
        const bool chosen = ai.settings && ai.settings->model == name;
        chips.emplace_back(kit::choice_chip("post-ai-model-" + std::to_string(i), name, chosen)
                               .on_click(vexel_click(v, [name](Vexel& x) { pick_post_ai_model(x, name); })));
    }
    return chips;
}

std::optional<gui::AnyElement> render_posts_panel(Vexel& v) {
    namespace d = posts_panel_detail;
    PostsState& s = posts_of(v);
    if (!s.panel_open) return std::nullopt;
    load_ai_settings(v);
    const bool busy = s.busy();

    gui::Div body = qa_probe(gui::div().id("posts-body"), "posts-body");
    body.flex_col().gap(px(10)).overflow_y_scroll().flex_1().min_h(px(0)).p_r(px(4));
    body.child(d::section_label("For"));
    body.child(d::chip_row(platform_chips(v)));
    body.child(d::section_label("Tone"));
    body.child(d::chip_row(tone_chips(v)));
    body.child(d::section_label("Quality"));
    body.child(d::chip_row(writer_model_chips(v)));
    if (s.quality == PostQuality::Account) {
        body.child(d::account_section(v));
    } else if (!busy && !posts_writer_model(s.quality).is_downloaded()) {
        body.child(qa_probe(d::line(std::string(posts_texts::first_time_note), 11.5f, kit::DIM).id("posts-first-time"),
                            "posts-first-time"));
    }
    d::keep_text_area(v);
    if (s.text_area)
        body.child(
            qa_probe(gui::div().id("post-text").min_h(px(140)).flex_col().child(gui::view(*s.text_area)), "post-text"));
    if (busy) {
        gui::Div status = qa_probe(gui::div().id("posts-status"), "posts-status");
        status.flex_col().gap(px(6));
        if (s.job && s.job->status.kind == PostStatus::Kind::Downloading && !s.listen_first) {
            const float fraction = static_cast<float>(std::clamp(s.job->status.fraction, 0.0, 1.0));
            status.child(gui::div()
                             .w_full()
                             .h(px(6))
                             .rounded(3)
                             .bg(kit::RAISED)
                             .child(gui::div().h_full().w(gui::relative(fraction)).rounded(3).bg(kit::ACCENT)));
        }
        if (std::optional<std::string> text = posts_status_text(v))
            status.child(d::line(std::move(*text), 12.5f, kit::MUTED));
        body.child(std::move(status));
    }
    if (s.message) body.child(qa_probe(d::line(*s.message, 12.5f, kit::DANGER).id("posts-error"), "posts-error"));

    const std::string post = shown_post(v);
    gui::Div buttons = gui::div().flex_row().flex_wrap().gap(px(6));
    if (busy) {
        buttons.child(kit::button("posts-stop", std::nullopt, "Stop")
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .on_click(vexel_click(v, [](Vexel& x) { stop_posts(x); })));
    } else {
        const std::size_t site = s.site;
        buttons.child(
            kit::primary_button("posts-write", std::nullopt, post.empty() ? "Write this post" : "Write it again")
                .on_click(vexel_click(v, [site](Vexel& x) { write_posts(x, site); })));
        buttons.child(kit::button("posts-write-all", std::nullopt, "Write for all 5 sites")
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .on_click(vexel_click(v, [](Vexel& x) { write_posts(x, std::nullopt); })));
    }
    if (chapters_offered(v))
        buttons.child(
            kit::quiet_button("posts-add-chapters", std::nullopt, "Add chapters").on_click(vexel_click(v, [](Vexel& x) {
                (void)add_chapters_to_post(x);
            })));
    if (!post.empty())
        buttons.child(kit::quiet_button("posts-copy", std::nullopt, s.copied ? "Copied \u2713" : "Copy")
                          .on_click([weak = services_of(v).self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                              (void)with_vexel(app, weak, [&](Vexel& x) {
                                  gui::Keyboard::of(app).clipboard().write_text(shown_post(x));
                                  mark_post_copied(x);
                              });
                          }));
    body.child(std::move(buttons));

    gui::Div header = gui::div().flex_row().items_start().justify_between().gap(px(8));
    header.child(gui::div()
                     .flex_col()
                     .gap(px(2))
                     .child(d::line("Write the post", 15, kit::TEXT).font_weight(600))
                     .child(d::line(d::source_line(v), 12, kit::MUTED)));
    header.child(
        kit::icon_button("posts-x", "x", true).on_click(vexel_click(v, [](Vexel& x) { close_posts_panel(x); })));

    gui::Div window = qa_probe(
        gui::div().id("posts-window").with(gui::tab_scope()).with(escape_closes(v, close_posts_panel)), "posts-window");
    window.relative()
        .flex_col()
        .gap(px(12))
        .p(px(20))
        .w(px(720))
        .max_w(gui::relative(0.94f))
        // A fixed height: the body scrolls inside it, so its length never moves the buttons off screen.
        .h(gui::relative(0.9f))
        .rounded(14)
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::HAIRLINE)
        .text_color(kit::TEXT)
        .child(std::move(header))
        .child(std::move(body))
        .child(d::line("Check it before you post. It can make mistakes.", 11.5f, kit::DIM));
    return gui::AnyElement(qa_probe(
        kit::closing_scrim("posts-scrim", [weak = services_of(v).self](
                                              gui::App& app) { (void)with_vexel(app, weak, close_posts_panel); })
            .child(kit::press_guard(std::move(window))),
        "posts-scrim"));
}

}  // namespace app
