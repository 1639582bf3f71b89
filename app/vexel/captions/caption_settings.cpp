/*
 * Decides which speech model listens and stores the choice behind it. A language row, a wish for
 * that language's own trained model and one of three general models together give the answer. The
 * setters change these and save at once, while the readers weigh them afresh on each call, because
 * a trained model counts only while it is on disk or can be fetched. Row 0 of the language table
 * has no model of its own and is skipped wherever languages are named or offered.
 */
#include "app/vexel/captions/caption_settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/shell/settings_files.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// Checks the range itself, so callers may pass the stored row as it is. A model coming back also
// proves that the row can index the table.
std::optional<captions::SpeechModel> own_model(std::size_t language) {
    if (language == 0 || language >= caption_languages.size()) return std::nullopt;
    return captions::indic_model_for_language(caption_languages[language].code);
}

bool obtainable(const captions::SpeechModel& model) {
    // A model already on disk counts even when no source for it is available.
    return speech_model_present(model) || captions::model_source_available(model);
}

}  // namespace

const std::array<captions::SpeechModel, 3>& general_speech_models() {
    // Built at the first call and shared afterwards. The order must match the SpeechModel values,
    // since the stored choice is used as an index here.
    static const std::array<captions::SpeechModel, 3> table = [] {
        std::array<captions::SpeechModel, 3> t;
        t[0].id = "base", t[0].label = "Standard", t[0].file = "ggml-base.bin", t[0].size_mb = 148;
        t[1].id = "tiny", t[1].label = "Fast", t[1].file = "ggml-tiny.bin", t[1].size_mb = 78;
        t[2].id = "turbo", t[2].label = "Best", t[2].file = "ggml-large-v3-turbo-q5_0.bin", t[2].size_mb = 574;
        return t;
    }();
    return table;
}

std::string language_name(std::string_view code) {
    if (code.size() == 2) {
        for (std::size_t i = 1; i < caption_languages.size(); ++i)
            if (caption_languages[i].code == code) return std::string(caption_languages[i].label);
        // Reached only when the table has no row for the code, so a row for one of these would
        // win.
        if (code == "ur") return "Urdu";
        if (code == "or") return "Odia";
        if (code == "as") return "Assamese";
    }
    return "another language";
}

std::string heard_language_name(std::string_view code) {
    if (code == "hi" || code == "ur") return "Hindi or Urdu";
    return language_name(code);
}

std::vector<std::string> language_question_choices(std::string_view heard) {
    std::vector<std::string> out;
    // Skips codes already listed, so the first place a code gets is the one it keeps. Hearing "hi"
    // lists it once, and a heard "en" that has a row opens the list and is not repeated at the
    // end.
    const auto add = [&](std::string_view code) {
        if (std::find(out.begin(), out.end(), code) == out.end()) out.emplace_back(code);
    };
    for (std::size_t i = 1; i < caption_languages.size(); ++i)
        if (caption_languages[i].code == heard) add(heard);
    add("hi");
    for (std::size_t i = 1; i < caption_languages.size(); ++i)
        if (captions::is_indian_language(caption_languages[i].code)) add(caption_languages[i].code);
    add("en");
    return out;
}

bool speech_model_present(const captions::SpeechModel& model) {
    return captions::speech_model_present_at(captions::models_dir_join(models_dir(), model), model);
}

std::string speech_model_choice_label(const captions::SpeechModel& model) {
    // The label serves as the key here, so renaming it in the table would lose the special
    // wording.
    const bool best = model.label == "Best";
    const std::string shown = best ? std::string("Most accurate") : model.label;
    if (speech_model_present(model)) return shown;
    if (best) return fmt::format("{} (one-time {} MB download)", shown, model.size_mb);
    return fmt::format("{} · {} MB", shown, model.size_mb);
}

std::optional<captions::SpeechModel> language_own_model(std::size_t language) {
    auto own = own_model(language);
    if (own && obtainable(*own)) return own;
    return std::nullopt;
}

captions::SpeechModel model_for_listening(const Vexel& v) {
    const CaptionsSettings& s = captions_of(v).settings;
    // When the trained model is wanted but can't be had, the general choice serves and the setting
    // stays unchanged.
    if (auto own = own_model(s.language); own && s.trained && obtainable(*own)) return *own;
    // A stored value beyond the table is held to the last entry.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(s.model), 2);
    return general_speech_models()[index];
}

std::string speech_model_label(const Vexel& v) {
    const CaptionsSettings& s = captions_of(v).settings;
    // The same test as in model_for_listening, so the label agrees with the model used.
    if (auto own = own_model(s.language); own && s.trained && obtainable(*own))
        return fmt::format("{} speech model", caption_languages[s.language].label);
    return "speech model";
}

void set_caption_language(Vexel& v, std::size_t index) {
    if (index >= caption_languages.size()) return;
    CaptionsSettings& s = captions_of(v).settings;
    s.language = index;
    if (index == 0) {
        s.trained = false;
    } else if (auto own = own_model(index); own && obtainable(*own)) {
        s.trained = true;
    } else {
        s.trained = false;
        // The smaller general models get these languages wrong.
        if (captions::is_indic_model_language(caption_languages[index].code)) s.model = SpeechModel::Turbo;
    }
    save_caption_settings(v);
}

void choose_trained_model(Vexel& v) {
    // Stored even when the language has no model of its own; model_for_listening then falls back.
    captions_of(v).settings.trained = true;
    save_caption_settings(v);
}

void choose_general_model(Vexel& v, std::size_t index) {
    // The cast below relies on this range.
    if (index > 2) return;
    captions_of(v).settings.model = static_cast<SpeechModel>(index);
    captions_of(v).settings.trained = false;
    save_caption_settings(v);
}

void save_caption_settings(Vexel& v) {
    (void)write_captions_settings(captions_settings_path(), captions_of(v).settings);
}

}  // namespace app
