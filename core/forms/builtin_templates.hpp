#pragma once
// The template document stored in the program: one JSON array of 116 templates, listed after the
// templates the content library builds in code.

#include <string>
#include <vector>

#include "core/forms/template.hpp"

namespace core {

// The document's text.
[[nodiscard]] const std::string& builtin_templates_text();
// Reads the document: its templates in document order, or the first failure (which fails it whole).
[[nodiscard]] FormResult<std::vector<Template>> read_builtin_templates();
// The templates, read once per run on first use and shared read-only afterwards (any thread); empty
// when the document fails to read.
[[nodiscard]] const std::vector<Template>& builtin_templates();

}  // namespace core
