#pragma once
// Playback, the picture and every export see a project without compound clips: each compound clip is
// replaced by its content. The project being edited never changes; a copy is made only when there is
// something to open up.

#include <cstdint>
#include <optional>

#include "core/project.hpp"

namespace core {

// Expansion rounds: a compound nested deeper than this is dropped with its content.
inline constexpr int compound_flatten_rounds = 6;

// None when the project holds no compound clip; otherwise a copy with the magnet off, every compound
// clip expanded round by round (nested ones one round later) and any left after the last round removed.
[[nodiscard]] std::optional<Project> flattened_copy(const Project& project);

// How many flattened copies this process has made so far: what a test counts to see a path flatten
// a project once.
[[nodiscard]] std::uint64_t flattened_copies_made() noexcept;

// The project to read: the caller's own project when it holds no compound clip, else the flattened
// copy this value owns. Reading the caller's project, it must not outlive it.
class FlatProject {
public:
    [[nodiscard]] const Project& get() const noexcept { return copy_ ? *copy_ : *source_; }
    [[nodiscard]] const Project& operator*() const noexcept { return get(); }
    [[nodiscard]] const Project* operator->() const noexcept { return &get(); }
    // Whether a copy was made.
    [[nodiscard]] bool flattened() const noexcept { return copy_.has_value(); }
    // The project to keep: the flattened copy moved out, or a copy of the caller's own project.
    [[nodiscard]] Project take() && { return copy_ ? std::move(*copy_) : *source_; }

private:
    friend FlatProject flatten_compounds(const Project& project);
    const Project* source_ = nullptr;
    std::optional<Project> copy_;
};

[[nodiscard]] FlatProject flatten_compounds(const Project& project);

}  // namespace core
