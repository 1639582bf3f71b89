/*
 * Reads the feedback outbox, builds the JSON body of a message and makes new messages. The outbox
 * text is walked with one reader: feedback_outbox_from_json opens the array and calls
 * Outgoing::read_next until it reports the end, so a record is filled straight from the text. For
 * sending, to_value leaves out fields at their default and feedback_request_body then strips the
 * local id. The two builders cut the text to length and stamp the program version and system.
 */
#include "core/forms/outbox.hpp"

#include <algorithm>

#include "core/forms/doc_reader.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/text_ops.hpp"

namespace core {

// There are three outcomes: an error, an empty optional at the end of the list, or a record. The
// caller must test them in that order.
FormResult<std::optional<Outgoing>> Outgoing::read_next(JsonReader& r) {
    auto more = r.next_element();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return std::optional<Outgoing>();
    Outgoing o;
    // kind, app_version, os and os_version are required (bits 0, 7, 8, 9).
    constexpr FormRequired required = (1u << 0) | (1u << 7) | (1u << 8) | (1u << 9);
    // The callback gets the position of the key in keys and must read exactly that value from r,
    // so the cases follow the order of the array.
    auto read = doc_read_record(r, "struct Outgoing", keys, required, "struct Outgoing with 13 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(o.kind, r.read_string());
                                    case 1: return doc_set(o.rating, doc_opt_u8(r));
                                    case 2: return doc_set(o.title, r.read_string());
                                    case 3: return doc_set(o.message, r.read_string());
                                    case 4: return doc_set(o.display_name, r.read_string());
                                    case 5: return doc_set(o.allow_public, r.read_bool());
                                    case 6: return doc_set(o.contact_email, r.read_string());
                                    case 7: return doc_set(o.app_version, r.read_string());
                                    case 8: return doc_set(o.os, r.read_string());
                                    case 9: return doc_set(o.os_version, r.read_string());
                                    case 10: return doc_set(o.device_id, r.read_string());
                                    case 11: return doc_set(o.diagnostics, doc_opt_text(r));
                                    default: return doc_set(o.local_id, r.read_string());
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return std::optional<Outgoing>(std::move(o));
}

// Kind, message, version and system fields are written even when empty; the others appear once
// they differ from their default. A review without a display name therefore has no "display_name"
// key, rather than an empty one.
JsonValue Outgoing::to_value() const {
    JsonObject o;
    json_value_field_text(o, "kind", kind);
    if (rating) json_value_field_rating(o, "rating", rating);
    if (!title.empty()) json_value_field_text(o, "title", title);
    json_value_field_text(o, "message", message);
    if (!display_name.empty()) json_value_entry_string(o, "display_name", display_name);
    if (allow_public) json_value_field_bool(o, "allow_public", true);
    if (!contact_email.empty()) json_value_entry_string(o, "contact_email", contact_email);
    json_value_entry_string(o, "app_version", app_version);
    json_value_entry_string(o, "os", os);
    json_value_entry_string(o, "os_version", os_version);
    if (!device_id.empty()) json_value_entry_string(o, "device_id", device_id);
    if (diagnostics) json_value_field_opt_str(o, "diagnostics", diagnostics);
    if (!local_id.empty()) json_value_entry_string(o, "local_id", local_id);
    return JsonValue(std::move(o));
}

FormResult<std::vector<Outgoing>> feedback_outbox_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) -> FormResult<std::vector<Outgoing>> {
        if (auto b = r.begin_array("a sequence"); !b) return std::unexpected(std::move(b.error()));
        std::vector<Outgoing> out;
        while (true) {
            auto next = Outgoing::read_next(r);
            if (!next) return std::unexpected(std::move(next.error()));
            // The end of the array is the way out of the loop; "[]" arrives here at once and gives
            // an empty list.
            if (!*next) return out;
            out.push_back(std::move(**next));
        }
    });
}

// A caller cannot tell a missing file from a damaged one. One bad record empties the whole result,
// because the list is read as a unit.
std::vector<Outgoing> read_feedback_outbox(const std::filesystem::path& file) {
    auto text = read_file_bytes(file);
    if (!text) return {};
    auto list = feedback_outbox_from_json(*text);
    return list ? std::move(*list) : std::vector<Outgoing>{};
}

// Works on a fresh value, so the message keeps its local_id and can still be matched to its outbox
// record afterwards.
JsonValue feedback_request_body(const Outgoing& message) {
    JsonValue v = message.to_value();
    (void)v.as_object().remove("local_id");
    return v;
}

Outgoing new_review_message(std::uint8_t rating, std::string_view title, std::string_view message) {
    Outgoing o;
    o.kind = "review";
    // A rating of 0 becomes 1 and 9 becomes 5, so a review never leaves here unrated.
    o.rating = std::clamp<std::uint8_t>(rating, 1, 5);
    o.title = take_chars(title, 120);
    o.message = take_chars(message, 4000);
    o.app_version = feedback_app_version;
    // The system version, device id and local id stay empty here; filling them in is up to the
    // caller.
    o.os = feedback_os;
    return o;
}

Outgoing new_problem_message(std::string_view message, const std::optional<std::string>& diagnostics) {
    Outgoing o;
    o.kind = "problem";
    o.message = take_chars(message, 4000);
    o.app_version = feedback_app_version;
    o.os = feedback_os;
    // Without diagnostics the field stays unset and to_value drops the key; an empty text that was
    // given is kept and sent.
    if (diagnostics) o.diagnostics = take_chars(*diagnostics, 60000);
    return o;
}

}  // namespace core
