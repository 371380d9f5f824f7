/*
 * Carries three view templates, fixed at construction, behind an abstract interface, so that code
 * building the manager's views need not know where the templates come from.
 */
#pragma once
// The window manager's own templates: the view container (the UI root that holds the layers),
// one layer, and the waiting screen.

#include "engine/view/TemplateRegistry.hpp"

#include <utility>

namespace Core::Ui::Configurations {

class IViewManagerConfiguration {
public:
    virtual ~IViewManagerConfiguration() = default;
    virtual engine::ViewTemplatePtr GetViewContainerPrefab() const = 0;
    virtual engine::ViewTemplatePtr GetViewLayerPrefab() const = 0;
    virtual engine::ViewTemplatePtr GetViewWaitingScreenPrefab() const = 0;
};

class ViewManagerConfiguration final : public IViewManagerConfiguration {
public:
    // All three parameters have the same type, so the compiler will not notice a swapped order:
    // container, layer, waiting screen. The pointers are moved into the members unchecked; a null
    // one comes back as null from its getter.
    ViewManagerConfiguration(engine::ViewTemplatePtr viewContainer, engine::ViewTemplatePtr viewLayer,
                             engine::ViewTemplatePtr viewWaitingScreen)
        : _viewContainer(std::move(viewContainer)),
          _viewLayer(std::move(viewLayer)),
          _viewWaitingScreen(std::move(viewWaitingScreen)) {}

    engine::ViewTemplatePtr GetViewContainerPrefab() const override { return _viewContainer; }
    engine::ViewTemplatePtr GetViewLayerPrefab() const override { return _viewLayer; }
    engine::ViewTemplatePtr GetViewWaitingScreenPrefab() const override { return _viewWaitingScreen; }

private:
    engine::ViewTemplatePtr _viewContainer;
    engine::ViewTemplatePtr _viewLayer;
    engine::ViewTemplatePtr _viewWaitingScreen;
};

}  // namespace Core::Ui::Configurations
