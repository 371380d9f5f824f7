#pragma once
// The window manager as its callers see it. Windows are named by their presenter type. Every
// operation starts at once, when it is called; the returned task ends when the operation is
// done (an Open that queues or drops its request is done at once; one that opens is done when the
// window's Open, its animation included, has finished). The work itself belongs to the manager,
// so a caller that drops or stops awaiting the task never cuts a window's steps short.
//
// A layer of None is refused: an error is logged, nothing changes, and the task ends with
// std::invalid_argument ("LayerType should not be None !").

#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "ui/LayerType.hpp"
#include "ui/presenters/IModel.hpp"

#include <typeindex>
#include <typeinfo>

namespace Core::Ui::Manager {

class IUiManager : public engine::di::IInitializable {
public:
    // Opens at once, pushing the layer's current window onto the layer's stack; nothing when
    // the current window has this type.
    virtual engine::Task<void> OpenImmediate(std::type_index type, LayerType layerType, Models::ModelPtr model) = 0;
    // Opens on a free layer; otherwise queues behind the current window, or drops the request
    // when the current window has this type.
    virtual engine::Task<void> Open(std::type_index type, LayerType layerType, Models::ModelPtr model) = 0;
    // Closes the layer's current window, then shows what waits (stack first, then queue); true
    // when a window was closed.
    virtual engine::Task<bool> CloseTop(LayerType layerType) = 0;
    // Forgets everything waiting on the layer and closes its current window.
    virtual engine::Task<void> CloseAll(LayerType layerType) = 0;
    // CloseTop of the highest layer that has a current window.
    virtual engine::Task<bool> CloseTop() = 0;
    // CloseAll of every layer, from the top down.
    virtual engine::Task<void> CloseAll() = 0;
    // Closes the current window whose presenter has exactly this type (queued and stacked ones
    // stay); false when no layer shows one.
    virtual engine::Task<bool> Close(std::type_index type) = 0;
    // No current window and nothing queued (the stack is not looked at; None gives true).
    virtual bool IsEmptyLayer(LayerType layerType) const = 0;

    engine::Task<void> OpenImmediate(std::type_index type, LayerType layerType) {
        return OpenImmediate(type, layerType, nullptr);
    }
    engine::Task<void> Open(std::type_index type, LayerType layerType) { return Open(type, layerType, nullptr); }

    template <typename T>
    engine::Task<void> OpenImmediate(LayerType layerType, Models::ModelPtr model = nullptr) {
        return OpenImmediate(std::type_index(typeid(T)), layerType, std::move(model));
    }
    template <typename T>
    engine::Task<void> Open(LayerType layerType, Models::ModelPtr model = nullptr) {
        return Open(std::type_index(typeid(T)), layerType, std::move(model));
    }
    template <typename T>
    engine::Task<bool> Close() {
        return Close(std::type_index(typeid(T)));
    }
};

}  // namespace Core::Ui::Manager
