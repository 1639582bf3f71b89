#pragma once
// The built-in templates: six made in code, then the program's stored document (one JSON array of 116).

#include <string>
#include <vector>

#include "core/forms/template.hpp"

namespace core {

// The document's text.
[[nodiscard]] const std::string& builtin_templates_text();
// Reads the document: its templates in document order, or the first failure (which fails it whole).
[[nodiscard]] FormResult<std::vector<Template>> read_builtin_templates();
// The six templates made in code, in a new list.
[[nodiscard]] std::vector<Template> builtin_template_list();
// The six made in code followed by the document's, built once per run on first use and shared read-only
// afterwards (any thread); only the six when the document fails to read.
[[nodiscard]] const std::vector<Template>& builtin_templates();

}  // namespace core
