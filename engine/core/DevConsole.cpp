/*
 * Keeps actions and variables in lists searched by name from the front; a name is added at the end
 * only when that search finds nothing.
 */
#include "engine/core/DevConsole.hpp"

#include <algorithm>

namespace engine {

void DevConsole::RegisterAction(const std::string& name, Action action) {
    for (auto& entry : actions_) {
        if (entry.first == name) {
            entry.second = std::move(action);
            return;
        }
    }
    actions_.emplace_back(name, std::move(action));
}

bool DevConsole::UnregisterAction(const std::string& name) {
    // A name is held at most once, so the size drops by one or stays, which tells whether the
    // action existed.
    const auto before = actions_.size();
    std::erase_if(actions_, [&](const auto& entry) { return entry.first == name; });
    return actions_.size() != before;
}

bool DevConsole::Run(const std::string& name) {
    for (const auto& entry : actions_) {
        if (entry.first == name) {
            auto action = entry.second;  // the action may unregister itself
            // Calling an empty std::function would throw, so one is skipped, yet its name still
            // counts as found.
            if (action) action();
            return true;
        }
    }
    return false;
}

std::vector<std::string> DevConsole::ActionNames() const {
    std::vector<std::string> names;
    for (const auto& entry : actions_) names.push_back(entry.first);
    return names;
}

DevConsole::Variable& DevConsole::Find(const std::string& name, bool isText) {
    for (auto& variable : variables_) {
        if (variable.name == name) return variable;
    }
    variables_.push_back(Variable{name, isText, {}, 0});
    return variables_.back();
}

std::string& DevConsole::TextVariable(const std::string& name, const std::string& defaultValue) {
    // Asked before Find, which adds a missing name: afterwards none would look fresh and the
    // default would never be stored.
    const bool fresh = std::none_of(variables_.begin(), variables_.end(), [&](const Variable& v) { return v.name == name; });
    Variable& variable = Find(name, true);
    if (fresh) variable.text = defaultValue;
    return variable.text;
}

int& DevConsole::IntVariable(const std::string& name, int defaultValue) {
    const bool fresh = std::none_of(variables_.begin(), variables_.end(), [&](const Variable& v) { return v.name == name; });
    Variable& variable = Find(name, false);
    // IntVariable("x", 5) followed by IntVariable("x", 9) leaves 5 in place.
    if (fresh) variable.number = defaultValue;
    return variable.number;
}

}  // namespace engine
