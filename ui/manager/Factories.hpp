#pragma once
// The factories of the window manager (each bound as a single instance):
//
//   IPresenterFactory    ContainerPresenterFactory: builds a presenter of a type with the view and
//                        the caller's model, through the maker bound for that type (BindPresenter)
//                        and the container's bindings, then injects its members.
//   IViewFactory         ContainerViewFactory: instantiates the presenter type's template from the
//                        view table under a parent (without one: at the scene root), injects the
//                        members of all its components, and returns its BaseView.
//   IViewManagerFactory  ContainerViewManagerFactory: the view container at the scene root, and a
//                        layer or the waiting screen under a parent, from the manager templates.
//
// Failures (no maker, no template, no BaseView on the template's root) log an error and give null;
// nothing is left behind.

#include "engine/di/Container.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "ui/configuration/IViewConfiguration.hpp"
#include "ui/manager/ViewManagerConfiguration.hpp"
#include "ui/presenters/IModel.hpp"
#include "ui/presenters/IPresenter.hpp"
#include "ui/presenters/IView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace engine {
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Core::Ui::Factories {

using Presenters::PresenterPtr;
using Views::IView;

// How one presenter type is built: constructor injection written out, as for any binding.
struct PresenterMaker {
    using Make = std::function<PresenterPtr(engine::di::Container&, IView* view, Models::ModelPtr model)>;
    std::type_index Type = typeid(void);
    Make make;
};

// The binding id under which the maker of a presenter type is bound.
std::string PresenterBindingId(std::type_index presenterType);

// Every presenter type a maker was bound for, by its simple class name (the headless driver opens
// windows by name; "DailyTasksWindow" finds "DailyTasksWindowPresenter"). Main thread only.
void RememberPresenterType(std::type_index presenterType);
std::optional<std::type_index> FindPresenterType(const std::string& simpleName);
// A window name that also finds the presenter type (the HUD's buttons ask for windows by name).
void RememberPresenterName(const std::string& windowName, std::type_index presenterType);

// A model to open a window with when it is asked for by name alone (the headless driver's `window`
// command): windows that cannot open without a model register one that shows a typical content.
using SampleModelMaker = std::function<Models::ModelPtr(engine::di::Container&)>;
void RememberSampleModel(std::type_index presenterType, SampleModelMaker make);
// Null when the window has no sample model.
Models::ModelPtr MakeSampleModel(std::type_index presenterType, engine::di::Container& container);

// Binds the maker of TPresenter in `container` (a scene's, or the project's for presenters every
// scene may open). Without a maker, TPresenter is made from (view, model).
template <typename TPresenter, typename F>
void BindPresenter(engine::di::Container& container, F make) {
    static_assert(std::is_base_of_v<Presenters::IPresenter, TPresenter>, "a presenter implements IPresenter");
    auto maker = std::make_shared<PresenterMaker>();
    maker->Type = typeid(TPresenter);
    RememberPresenterType(typeid(TPresenter));
    maker->make = [make = std::move(make)](engine::di::Container& c, IView* view, Models::ModelPtr model) -> PresenterPtr {
        std::shared_ptr<TPresenter> made = make(c, view, std::move(model));
        return made;
    };
    container.Bind<PresenterMaker>().WithId(PresenterBindingId(typeid(TPresenter))).FromInstance(std::move(maker));
}

template <typename TPresenter>
void BindPresenter(engine::di::Container& container) {
    BindPresenter<TPresenter>(container, [](engine::di::Container&, IView* view, Models::ModelPtr model) {
        return std::make_shared<TPresenter>(view, std::move(model));
    });
}

class IPresenterFactory {
public:
    virtual ~IPresenterFactory() = default;
    // Null after an error log when the type cannot be built.
    virtual PresenterPtr CreatePresenter(std::type_index type, IView* view, Models::ModelPtr model) = 0;
};

class IViewFactory {
public:
    virtual ~IViewFactory() = default;
    // Null after an error log when no view could be made.
    virtual IView* CreateView(std::type_index presenterType, engine::ViewObject* container) = 0;

    IView* CreateView(std::type_index presenterType) { return CreateView(presenterType, nullptr); }
    template <typename TPresenter>
    IView* CreateView(engine::ViewObject* container = nullptr) {
        return CreateView(std::type_index(typeid(TPresenter)), container);
    }
};

class IViewManagerFactory {
public:
    virtual ~IViewManagerFactory() = default;
    virtual engine::ViewObject* CreateViewContainer() = 0;
    virtual engine::ViewObject* CreateViewLayer(engine::ViewObject& container) = 0;
    virtual engine::ViewObject* CreateViewWaitingScreen(engine::ViewObject& container) = 0;
};

// Instantiates `viewTemplate` under `parent` (null: as a root of `tree`) and injects the members
// of every component before their creation hooks run. Null after an error log.
engine::ViewObject* InstantiateInjected(engine::di::Container& container, const engine::ViewTemplate& viewTemplate,
                                        engine::ViewObject* parent, engine::ViewTree& tree);

class ContainerPresenterFactory final : public IPresenterFactory {
public:
    explicit ContainerPresenterFactory(engine::di::Container& container) : container_(container) {}
    PresenterPtr CreatePresenter(std::type_index type, IView* view, Models::ModelPtr model) override;

private:
    engine::di::Container& container_;
};

class ContainerViewFactory final : public IViewFactory {
public:
    ContainerViewFactory(engine::di::Container& container, const Configurations::IViewConfiguration& configuration,
                         engine::ViewTree& sceneViews)
        : container_(container), configuration_(configuration), sceneViews_(sceneViews) {}

    using IViewFactory::CreateView;
    IView* CreateView(std::type_index presenterType, engine::ViewObject* container) override;

private:
    engine::di::Container& container_;
    const Configurations::IViewConfiguration& configuration_;
    engine::ViewTree& sceneViews_;
};

class ContainerViewManagerFactory final : public IViewManagerFactory {
public:
    ContainerViewManagerFactory(engine::di::Container& container,
                                const Configurations::IViewManagerConfiguration& configuration,
                                engine::ViewTree& sceneViews)
        : container_(container), configuration_(configuration), sceneViews_(sceneViews) {}

    engine::ViewObject* CreateViewContainer() override;
    engine::ViewObject* CreateViewLayer(engine::ViewObject& container) override;
    engine::ViewObject* CreateViewWaitingScreen(engine::ViewObject& container) override;

private:
    engine::ViewObject* Make(const engine::ViewTemplatePtr& viewTemplate, engine::ViewObject* parent,
                             const char* what);

    engine::di::Container& container_;
    const Configurations::IViewManagerConfiguration& configuration_;
    engine::ViewTree& sceneViews_;
};

}  // namespace Core::Ui::Factories
