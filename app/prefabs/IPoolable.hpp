#pragma once
// A component that puts itself back into its first state before its view object goes back into
// an ObjectsPool.

namespace Game::ObjectsPool {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void Reset() = 0;
};

}  // namespace Game::ObjectsPool
