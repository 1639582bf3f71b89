/*
 * Opens a compound's timeline as a project of its own and later folds the edited result back into
 * the parent. The inner project starts as a copy, so the parent stays as it was until the
 * write-back. That step merges the shared data first, then rewrites the record, and last refits
 * the parent's clips from the asset's old and new lengths.
 */
#include "core/ops/compound_edit.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ops/compound.hpp"
#include "core/ops/follow.hpp"

namespace core {

std::string compound_name(const Project& project, std::string_view id) {
    if (const JsonValue* all = project.extra.find("compounds"); all && all->is_object()) {
        if (const JsonValue* one = all->as_object().find(id); one && one->is_object()) {
            if (const JsonValue* name = one->as_object().find("name"); name && name->is_string())
                return name->as_string();
        }
    }
    return "Compound clip";
}

Project inner_compound_project(const Project& parent, const CompoundTimeline& compound) {
    Project inner;
    inner.schema_version = parent.schema_version;
    inner.id = parent.id;
    inner.name = parent.name;
    inner.created_at = parent.created_at;
    inner.updated_at = parent.updated_at;
    inner.settings = parent.settings;
    inner.assets = parent.assets;
    inner.transcripts = parent.transcripts;
    inner.cover_time = parent.cover_time;
    inner.tracks = compound.tracks;
    for (const Clip& c : compound.clips) inner.clips.insert_or_assign(std::string(c.id()), c);
    if (const JsonValue* all = parent.extra.find("compounds")) inner.extra.set("compounds", *all);
    return inner;
}

void write_back_compound(Project& parent, std::string_view id, Project inner) {
    // Entries are only added or overwritten, so one dropped inside stays in the parent.
    for (auto& [key, asset] : inner.assets) parent.assets.insert_or_assign(key, std::move(asset));
    for (auto& [key, words] : inner.transcripts) parent.transcripts.insert_or_assign(key, std::move(words));
    // Goes before the record is stored: set afterwards, the inner store would replace the new
    // record. The name below is read from this store too.
    if (JsonValue* all = inner.extra.find("compounds")) parent.extra.set("compounds", std::move(*all));

    // The latest clip end, not a sum: ends at 4 and 6.5 give 6.5, and no clips give 0.
    double length = 0.0;
    for (const auto& [cid, c] : inner.clips) {
        const double end = c.start() + c.duration();
        if (!std::isnan(end)) length = std::max(length, end);
    }

    CompoundTimeline record;
    record.name = compound_name(parent, id);
    record.tracks = std::move(inner.tracks);
    record.clips.reserve(inner.clips.size());
    for (auto& [cid, c] : inner.clips) record.clips.push_back(std::move(c));
    store_project_compound(parent, id, record);

    const std::string asset_id = std::string(compound_asset_prefix) + std::string(id);
    double old_length = 0.0;
    if (auto a = parent.assets.find(asset_id); a != parent.assets.end()) {
        // Read before it is overwritten, since the loop below needs it to tell which clips showed
        // the whole compound.
        old_length = a->second.duration;
        a->second.duration = length;
        a->second.has_audio = true;
    }

    // Every clip showing this compound follows the new content; one that showed all of it keeps doing so.
    const TrackLayout before = main_track_layout(parent);
    // Leaves at least 0.05 to show after the in point, unless the compound itself is shorter.
    const double limit = std::max(length - 0.05, 0.0);
    for (auto& [cid, c] : parent.clips.edit_all()) {
        MediaClip* m = c.get_if<MediaClip>();
        if (m == nullptr || m->asset_id != asset_id) continue;
        if (m->source_in >= 0.000001) {
            m->source_in = std::min(m->source_in, limit);
            m->duration = std::max(std::min(m->duration, length - m->source_in), 0.05);
        } else {
            m->source_in = std::min(m->source_in, limit);
            // With the length going from 10 to 12, a clip of 10 grows to 12, while one cut to 4
            // stays at 4.
            if (std::abs(m->duration - old_length) < 0.001) m->duration = std::max(length, 0.05);
            else m->duration = std::max(std::min(m->duration, length - m->source_in), 0.05);
        }
    }
    repair_main_track(parent, before);
}

}  // namespace core
