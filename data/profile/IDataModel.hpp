#pragma once
// The contract of every player model T: Initialize(other) takes over the state of another
// instance (the loading steps build a fresh one from the backend's or the device's data and pass
// it in); Reset() returns the model to its state before loading, as each model defines it.

namespace Models {

template <typename T>
class IDataModel {
public:
    virtual ~IDataModel() = default;
    virtual void Initialize(const T& other) = 0;
    virtual void Reset() = 0;
};

}  // namespace Models
