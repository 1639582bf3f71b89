/*
 * Keeps the table from action names to builders, so that an action can be made from text, and
 * answers the reverse question by scanning for a type identity. The process-wide table is created
 * on first use, already holding NoAction.
 */
#include "gui/action.hpp"

namespace gui {

bool is_no_action(const Action& a) { return a.type_id() == action_type_id<NoAction>(); }

bool ActionRegistry::add(std::string name, ActionTypeId type, Builder build) {
    // On a taken name the first record stays.
    return records_.try_emplace(std::move(name), Record{type, std::move(build)}).second;
}

std::unique_ptr<Action> ActionRegistry::build(std::string_view name) const {
    const auto it = records_.find(name);
    if (it == records_.end()) return nullptr;
    return it->second.build();
}

bool ActionRegistry::contains(std::string_view name) const { return records_.find(name) != records_.end(); }

std::vector<std::string_view> ActionRegistry::names() const {
    std::vector<std::string_view> out;
    out.reserve(records_.size());
    // The views point into the map's keys, which no method removes.
    for (const auto& [name, record] : records_) out.push_back(name);
    return out;
}

std::string_view ActionRegistry::name_of(ActionTypeId type) const {
    // A type registered under two names yields the alphabetically first.
    for (const auto& [name, record] : records_)
        if (record.type == type) return name;
    return {};
}

ActionRegistry& action_registry() {
    static ActionRegistry* registry = [] {
        auto* r = new ActionRegistry();  // never destroyed: static initialisers of other files register into it
        r->add<NoAction>();
        return r;
    }();
    return *registry;
}

}  // namespace gui
