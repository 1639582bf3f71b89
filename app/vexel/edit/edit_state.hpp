#pragma once
// What the edit commands keep in the root view beyond the project: the notice an edit leaves for the
// status line, the clicked gap, tool marks and the transcript panel's choices they act on.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ops/overlaps.hpp"
#include "core/project.hpp"
#include "gui/task.hpp"

namespace app {

struct StepBeside;      // an Undo or Redo step made beside the window (edit_beside.cpp)
struct OpenCompound;    // app/vexel/edit/undo_list.hpp
struct UndoCheckpoint;  // app/vexel/edit/undo_list.hpp
struct Vexel;

struct SelectedGap {
    std::string track_id;
    double start = 0.0;
    double end = 0.0;
};

// Clips just imported whose picture does not fit the frame; offered while the history still has this depth.
struct FramingOffer {
    std::vector<std::string> clip_ids;
    std::size_t undo_depth = 0;
    bool wide = false;  // one of them is wider than the frame
};

struct CutReviewEntry {
    std::string label;
    double start = 0.0;
    double end = 0.0;
    bool chosen = false;
};

enum class ReviewKind : std::uint8_t { Fillers, Pauses };

// Pauses or filler words proposed for cutting, found at `revision`.
struct CutReview {
    std::vector<CutReviewEntry> entries;
    std::uint64_t revision = 0;
    ReviewKind kind = ReviewKind::Pauses;
};

struct WordSelection {
    std::size_t first = 0;  // indices into the placed words
    std::size_t last = 0;
    std::uint64_t revision = 0;
};

// Which project a name box renames: the open one (no id) or a stored one.
struct PendingRename {
    std::optional<std::string> project_id;
    float x = 0.0f;  // where the box opens, at the pointer
    float y = 0.0f;
};

// Where the service that works edits out beside the window is; edit_beside.cpp's table says what each
// event does in each phase. An edit, a step or work is out beside the window in exactly the `*_out`
// phases, and what is asked for meanwhile waits behind it (edits_after_drag).
enum class BesidePhase : std::uint8_t {
    idle,             // nothing out, and no waiting edit acting
    acting,           // a waiting edit (or work made on the window's view) acts: those after it wait for it
    edit_out,         // an edit is worked out beside the window (edit_beside)
    step_out,         // an Undo or Redo step (undo_key_pressed)
    work_out,         // work on a view of its own (work_beside)
    acting_edit_out,  // as the three above, sent by what acts, which has not ended yet
    acting_step_out,
    acting_work_out,
};

struct EditState {
    std::optional<std::string> pending_notice;  // shown on the status line at the next render
    std::optional<SelectedGap> selected_gap;
    std::optional<FramingOffer> framing_offer;
    std::optional<std::string> pending_media_removal;  // asset id

    // Rewind tool
    std::optional<double> rewind_start;
    std::optional<double> rewind_end;
    double rewind_speed = 2.0;
    bool tape_look = true;

    std::optional<CutReview> cut_review;
    std::optional<WordSelection> word_selection;
    std::string chapter_text;                  // the chapter list, one per line
    std::optional<std::string> chapter_note;   // a remark that came with the list
    std::optional<std::string> chapter_error;  // why no chapters could be made
    bool chapters_copied = false;
    bool chapters_placed = false;
    bool effect_on_new_track = false;  // a new adjustment layer gets a track of its own

    std::optional<PendingRename> pending_rename;
    std::optional<std::string> pending_track_rename;

    // An assistant request in progress: the lists as they were before its first step.
    std::unique_ptr<UndoCheckpoint> assistant_group;  // none between requests
    // A feature the assistant runs (begin_assistant_group_beside): its edits go beside the window as its
    // buttons send them, and the group closes once they have landed. What went out or waited when the
    // group opened tells the feature's own from what came before.
    struct GroupBeside {
        std::uint64_t edits_from = 0;
        std::size_t waiting_from = 0;
    };
    std::optional<GroupBeside> assistant_group_beside;

    // Compound clips open for editing, innermost last; empty at the top level.
    std::vector<OpenCompound> open_compounds;

    // Finishes a drag gesture in progress as its own change; set by the timeline. Run before every
    // edit, Undo, Redo, adoption and compound open or close, so history never moves under a drag.
    std::function<void(Vexel&)> commit_pending_drags;
    bool committing_drags = false;
    // Lets go of the clip drag the pointer moved, as its button does; set by the timeline (install_room_hooks).
    std::function<void(Vexel&)> release_drag;

    // Keys' edits pressed while a drag was ending beside the window, or while an edit was worked out
    // beside it, in order: they act once it has landed.
    std::vector<std::function<void(Vexel&)>> edits_after_drag;
    BesidePhase beside_phase = BesidePhase::idle;
    // An edit of a large project worked out beside the window (edit_beside), held in the `*_out` phases:
    // the project shown stays the one it was asked from until the result lands.
    struct EditBeside {
        std::uint64_t id = 0;
        // The edit gives back what it found out (the ids it made), which `then` gets from the run that landed.
        std::function<std::any(core::Project&)> edit;
        std::function<void(Vexel&, std::any&)> then;
        std::optional<gui::Task<void>> task;
        core::Project from;                    // the project it was asked from, which must be the view's when it lands
        std::shared_ptr<StepBeside> step;      // an Undo or Redo step out, in place of `edit`
        std::optional<std::uint64_t> id_seed;  // where the ids it makes come from, wherever it is made
        // Work on a view of its own (work_beside), in place of `edit`: made on the window's view in the call.
        std::function<std::any(Vexel&)> work;
    };
    std::optional<EditBeside> edit_beside;
    std::uint64_t edits_beside = 0;  // the edits sent beside so far, which name each

    // Hands the playing sound the edited project; set by the window with a mixer.
    std::function<void(Vexel&)> restart_sound;
    // Queues voice clean-up for media of a restored project that asks for it.
    std::function<void(Vexel&)> queue_voice_cleanups;
    // Frees a copy of a project beside the window; set by the timeline (without it, freed in place).
    std::function<void(Vexel&, core::Project)> let_go_of_project;

    bool in_edit = false;  // guards against an edit started inside another
    // The project as the overlap pass last found nothing to change in it, so an edit that moves no
    // clip passes over it.
    std::optional<core::SettledOverlaps> settled_overlaps;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] EditState& edit_of(Vexel& v);
[[nodiscard]] const EditState& edit_of(const Vexel& v);

}  // namespace app
