/*
 * Each edit here works on link groups, the clips that share a link id. Detaching sound creates or
 * extends a group, unlinking dissolves one, and flipping applies to its media clips. Clips on
 * locked tracks are left unchanged by all three.
 */
#include "core/look_keys.hpp"
#include "core/ops/links.hpp"

#include <utility>

#include "core/motion/keyframes.hpp"

namespace core {

std::optional<std::string> detach_audio(Project& project, std::string_view clip_id) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return std::nullopt;
    const auto* m = found->second.get_if<MediaClip>();
    if (m == nullptr || m->audio_muted) return std::nullopt;
    const auto asset = project.assets.find(m->asset_id);
    if (asset == project.assets.end() || asset->second.kind != AssetKind::Video || !asset->second.has_audio) {
        return std::nullopt;
    }
    const Track* own = find_track(project, m->track_id);
    // Muting and linking the clip would change a locked track.
    if (own == nullptr || own->kind != TrackKind::Video || own->locked) return std::nullopt;

    // Copied while the clip is still unmuted, so the copy is heard.
    MediaClip copy = *m;
    // An existing link is reused, so clips already linked to this one stay in the same group as
    // the new sound.
    const std::string link = m->link_id ? *m->link_id : new_id();
    copy.id = new_id();
    copy.link_id = link;
    copy.transition_in.reset();
    copy.focus_zooms.reset();

    const double from = m->start;
    const double to = m->start + m->duration;
    std::optional<std::string> target;
    for (const Track& t : project.tracks) {
        if (t.kind != TrackKind::Audio || t.locked) continue;
        bool busy = false;
        for (const auto& [id, c] : project.clips) {
            // The tolerance lets clips touch: for sound from 5 to 8 s, a clip from 2 to 5 s does
            // not make the track busy, but one ending at 5.1 s does.
            if (c.track_id() == t.id && c.start() < to - 1e-6 && c.start() + c.duration() > from + 1e-6) {
                busy = true;
                break;
            }
        }
        if (!busy) {
            target = t.id;
            break;
        }
    }
    if (!target) target = insert_track(project, TrackKind::Audio, project.tracks.size());
    copy.track_id = *target;
    std::string id = copy.id;
    project.clips.insert_or_assign(id, Clip(std::move(copy)));

    // The original is changed last, once the copy is in the map; muting it keeps the sound from
    // playing twice.
    auto* own_clip = project.clips.at(std::string(clip_id)).get_if<MediaClip>();
    own_clip->audio_muted = true;
    own_clip->link_id = link;
    return id;
}

// The group members are collected once, before the first link is reset, so clearing links does not
// shorten the list being walked.
void unlink_clips(Project& project, std::span<const std::string> ids) {
    // Clips of locked tracks keep their link; the rest of the group is set free.
    for (const std::string& id : unlocked_linked_clips(project, ids)) project.clips.at(id).common().link_id.reset();
}

// Each clip toggles from its own state, so a group with mixed flags stays mixed. Off is stored by
// removing the key. The crop sides swap in both directions, so a left crop of 0.2 moves to the
// right and a second toggle brings it back.
void toggle_flip(Project& project, std::span<const std::string> ids) {
    for (const std::string& id : unlocked_linked_clips(project, ids)) {
        auto* m = project.clips.at(id).get_if<MediaClip>();
        if (m == nullptr) continue;
        if (json_flag_on(m->extra, core::look_key::flip_h)) {
            (void)json_map_remove(m->extra, core::look_key::flip_h);
        } else {
            (void)json_map_insert(m->extra, core::look_key::flip_h, JsonValue(true));
        }
        std::swap(m->crop.left, m->crop.right);
    }
}

}  // namespace core
