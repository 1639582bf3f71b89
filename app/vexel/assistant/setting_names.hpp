#pragma once
// The setting names of the assistant's `set` step ("opacity", "voice-strength", …): which clip
// setting each changes and what the step's number is divided by before it is stored (percentages by
// 100; degrees and seconds by 1). "text-size" is the step's own and has no entry here.
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

struct SettingTarget {
    std::uint8_t kind = 0;  // the setting's number in the editor's list of clip settings
    double divisor = 100.0;
    friend bool operator==(const SettingTarget&, const SettingTarget&) = default;
};

// The whole name compared byte for byte (no trimming, no other case); none for any other name.
[[nodiscard]] std::optional<SettingTarget> set_setting_from_name(std::string_view name) noexcept;

}  // namespace app
