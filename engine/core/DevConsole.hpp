#pragma once
// The developer console's contents: named actions, each run by a tap, and named variables that
// the developer edits and the actions read. The console window (development builds only) shows
// them; this registry holds no actions of its own. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class DevConsole {
public:
    using Action = std::function<void()>;

    // Adds the action, or replaces the one of that name (it keeps its place).
    void RegisterAction(const std::string& name, Action action);
    bool UnregisterAction(const std::string& name);
    // False when no action has that name.
    bool Run(const std::string& name);
    std::vector<std::string> ActionNames() const;

    // A variable is made with its default on first use and keeps its value for the whole run.
    std::string& TextVariable(const std::string& name, const std::string& defaultValue = {});
    int& IntVariable(const std::string& name, int defaultValue = 0);
    struct Variable {
        std::string name;
        bool isText = true;
        std::string text;
        int number = 0;
    };
    std::deque<Variable>& Variables() { return variables_; }

    bool visible = false;

private:
    Variable& Find(const std::string& name, bool isText);

    std::vector<std::pair<std::string, Action>> actions_;
    std::deque<Variable> variables_;  // references stay valid as variables are added
};

}  // namespace engine
