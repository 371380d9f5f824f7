#pragma once
// The keys held in the current frame, as the active back end (window or script) reports them.

#include <bitset>

namespace engine {

enum class KeyCode { Escape = 0, Count };

class InputState {
public:
    bool IsKeyHeld(KeyCode key) const { return held_.test(static_cast<std::size_t>(key)); }
    void SetKeyHeld(KeyCode key, bool held) { held_.set(static_cast<std::size_t>(key), held); }

private:
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> held_;
};

}  // namespace engine
