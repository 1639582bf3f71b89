#pragma once
// The English form of a request typed in Hinglish (Hindi in Latin letters) or in Hindi (Devanagari),
// for the rule parser, which reads English words: "3 second pe split karo" reads as "at 3 seconds
// split make", "dusre clip ko black and white karo" as "second clip black and white make",
// "5 se 10 second tak kaato" as "from 5 to 10 seconds cut".
//
// Word by word, by fixed tables: the verbs, ordinals, number words, units, pronouns, postpositions
// and the English words people write in Devanagari; a postposition after a time ("pe", "par", "se",
// "tak", "wali") goes in front of it as its English preposition, since the rules read "at 3
// seconds". Words the tables do not know are kept as typed, so a request this cannot read keeps a
// Hindi word, and the rule parser leaves it to the model as before.
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The request in English words (prepared text, framed by one blank at each end), or none when it
// holds no Hindi or Hinglish word and no Devanagari letter (an English request is read as typed).
[[nodiscard]] std::optional<std::string> english_form(std::string_view request);
// The request with each Devanagari word written in two with a hyphen ("सब-टाइटल") as one where the tables know it
// whole; other hyphens ("धीरे-धीरे") stay.
[[nodiscard]] std::string hyphened_words_joined(std::string_view request);

// A Hinglish or Hindi request for the title's words ("title mein 'Hello' likho"), as the English
// request that asks for them ("change the title to \"Hello\""), the words kept as typed; none for
// any other request.
[[nodiscard]] std::optional<std::string> title_words_english(std::string_view request);

// Whether a Hinglish or Hindi request says what its words cannot make sure of: an amount word with no count
// ("saadhe minute pe split"), or a correction said between two requests ("3x kr do, sorry 2x"). The writer reads
// those rather than the words guessed at.
[[nodiscard]] bool hindi_request_unsure(std::string_view request);

// "gaana bahut tez baj raha hai, dheema kro": a Hinglish request that first says how a thing is, in a clause ending in
// its copula, then asks; the ask with the things the statement names before it ("gaana dheema kro"), or none for any
// other request.
[[nodiscard]] std::optional<std::string> hindi_ask_after_a_statement(std::string_view request);

// Whether the tables' phrases are found through the index of their first words (as always) or tried one by one,
// which reads alike: the reference a benchmark of the reading times the index against.
void set_phrase_index(bool on);

}  // namespace core
