#pragma once
// The panel side of the size estimate: the stretch an export covers, the key its figure is kept
// under, the "export-size" thread started while the choices screen is drawn, and the length and size
// line built from the cached figures.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/vexel/export/export_state.hpp"

namespace app {

struct Vexel;

// 0 to the project's length with the whole video chosen or without In and Out marks, else the marks.
[[nodiscard]] std::pair<double, double> export_range(const Vexel& v);
// Quality, start-end with three decimals and the project revision, joined by "|".
[[nodiscard]] std::string size_key(const core::Quality& quality, double start, double end, std::uint64_t revision);
// The project the size trials read: compound clips opened up (the export flattens its own once).
[[nodiscard]] core::Project export_size_project(const Vexel& v);
// (known, bytes) of an export: sound at 24,000 bytes a second plus the cached picture figure.
[[nodiscard]] std::pair<bool, double> cached_export_size(const Vexel& v, const core::Quality& quality, double start,
                                                         double end);
// The bytes of a figure shown as rough (sound included), none when there is none for these choices.
[[nodiscard]] std::optional<double> rough_export_size(const Vexel& v, const core::Quality& quality, double start,
                                                      double end);
// "roughly 4.2 MB, still working out the size…": a figure shown before the measured one is known.
[[nodiscard]] std::string rough_size_text(double bytes);
// "01:05 long · about 4.2 MB", "… · roughly 4.2 MB, still working out the size…" while only a rough
// figure is known, or "… · working out the size…"; none while the panel is closed.
[[nodiscard]] std::optional<std::string> export_size_text(const Vexel& v);
// Starts the "export-size" thread for the current key when none runs and the key is not known.
void start_size_estimate(Vexel& v);
// Stops the running estimate, whose trial exports would take the processor from the export, and
// drops what it would still send; the figure is worked out again when the choices show once more.
void stop_size_estimate(ExportPanel& panel);

}  // namespace app
