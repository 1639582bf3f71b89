#pragma once
// How large a project may be. It is measured by what it holds, its text without the blanks of the
// layout, so a project reads the same whether it was written pretty or compact, and one that opened
// still opens after the editor wrote it back pretty. The file may be twice that for the layout (the
// pretty text of the largest projects is under 1.9 times their compact text).
#include <cstdint>
#include <string_view>

namespace core {

struct ProjectCaps {
    std::uint64_t content = 512ull << 20;
    std::uint64_t file = 1024ull << 20;
};

// The caps in force: the ones above, or VEXEL_PROJECT_MAX_BYTES for the content (and twice it for the
// file), so a test shows the rule on a small project.
[[nodiscard]] ProjectCaps project_caps();

// The bytes of a JSON text outside the blanks between its tokens: the size of its compact form.
[[nodiscard]] std::uint64_t json_content_bytes(std::string_view text) noexcept;

enum class ProjectFit { Fits, FileTooLarge, ContentTooLarge };
// Whether a project's text is within the caps; the one rule its readers and its writers both keep.
[[nodiscard]] ProjectFit project_text_fit(std::string_view text, const ProjectCaps& caps) noexcept;

}  // namespace core
