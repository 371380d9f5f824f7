#pragma once
// An engine operation that finishes over several frames (a scene load or unload, an asset load).
// Callers poll it once per frame; nothing is pushed.

namespace engine {

class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1; 1 once done.
    virtual float Progress() const = 0;
};

}  // namespace engine
