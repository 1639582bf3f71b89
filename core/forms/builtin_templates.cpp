#include "core/forms/builtin_templates.hpp"

namespace core {

FormResult<std::vector<Template>> read_builtin_templates() { return Template::list_from_json(builtin_templates_text()); }

const std::vector<Template>& builtin_templates() {
    // A function-local static is initialised once, under the language's own guard.
    static const std::vector<Template> templates = [] {
        auto read = read_builtin_templates();
        return read ? std::move(*read) : std::vector<Template>{};
    }();
    return templates;
}

}  // namespace core
