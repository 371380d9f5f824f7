#pragma once
// The container's lifecycle hooks. A service receives them only when it is bound under its
// interfaces (BindInterfacesTo / BindInterfacesAndSelfTo) as a single instance: the container
// then makes it at Build, calls Initialize once after the build, Tick and LateTick every frame,
// and Dispose when the container ends. Each pass runs in binding order; Dispose runs in reverse.

namespace engine::di {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace engine::di
