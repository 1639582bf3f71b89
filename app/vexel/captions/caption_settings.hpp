#pragma once
// The caption language and the speech model that listens: the names of languages, the languages
// offered when listening is unsure, the three general models and their chip labels, the models
// folder, and captions.json, saved after every change of the choice.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/data_dir.hpp"
#include "captions/model.hpp"

namespace app {

struct Vexel;

// Standard, Fast, Best: indexed by the speech model choice.
[[nodiscard]] const std::array<captions::SpeechModel, 3>& general_speech_models();

// The English name of a two-letter code; "another language" for anything else.
[[nodiscard]] std::string language_name(std::string_view code);
// The language question's name for a heard code: "Hindi or Urdu" for "hi" and "ur", which sound the
// same, else language_name.
[[nodiscard]] std::string heard_language_name(std::string_view code);
// The codes offered when listening asks which language is spoken (the heard one first when known).
[[nodiscard]] std::vector<std::string> language_question_choices(std::string_view heard);

// Only existence is tested.
[[nodiscard]] bool speech_model_present(const captions::SpeechModel& model);
// "Most accurate (one-time 574 MB download)", "Standard · 148 MB", or the bare label once present.
[[nodiscard]] std::string speech_model_choice_label(const captions::SpeechModel& model);

// The chosen language's own trained model when it is present or can be fetched; none for row 0.
[[nodiscard]] std::optional<captions::SpeechModel> language_own_model(std::size_t language);
// The model a listening run uses: the language's own model when asked for and obtainable, else the
// chosen general one.
[[nodiscard]] captions::SpeechModel model_for_listening(const Vexel& v);
// "Tamil speech model" when the language's own model is in effect, else "speech model".
[[nodiscard]] std::string speech_model_label(const Vexel& v);

// The language chips; the trained-model chip; the general model chips. Each saves.
void set_caption_language(Vexel& v, std::size_t index);
void choose_trained_model(Vexel& v);
void choose_general_model(Vexel& v, std::size_t index);
// Writes captions.json; a failure leaves the choice in memory only.
void save_caption_settings(Vexel& v);

}  // namespace app
