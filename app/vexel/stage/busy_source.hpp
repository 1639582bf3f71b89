#pragma once
// The jobs the stage's busy box names and stops: each room leaves a source of its own with the stage.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace app {

struct Vexel;

// The job the busy box names while it runs.
struct BusyJob {
    std::uint8_t kind = 0;
    std::string text;
    friend bool operator==(const BusyJob&, const BusyJob&) = default;
};

// A room's background job that the busy box names and stops. `label`: the job while it runs, else
// none. `stop`: the box's Cancel for a job of that kind: none when the kind is not this job's, else
// whether the stop changed something it tells the person of itself. An empty stop never claims a kind.
struct BusySource {
    std::function<std::optional<BusyJob>(const Vexel&)> label;
    std::function<std::optional<bool>(Vexel&, std::uint8_t kind)> stop;
};

// The source of one job of `kind`: `text` is its line while it runs and none while it does not, `stop`
// drops it; `told`: the stop puts its own sentence on the status line.
inline BusySource busy_job_source(std::uint8_t kind, std::function<std::optional<std::string>(const Vexel&)> text,
                                  std::function<void(Vexel&)> stop, bool told) {
    return {[kind, text = std::move(text)](const Vexel& v) -> std::optional<BusyJob> {
                std::optional<std::string> line = text(v);
                if (!line) return std::nullopt;
                return BusyJob{kind, std::move(*line)};
            },
            [kind, stop = std::move(stop), told](Vexel& v, std::uint8_t asked) -> std::optional<bool> {
                if (asked != kind) return std::nullopt;
                stop(v);
                return told;
            }};
}

}  // namespace app
