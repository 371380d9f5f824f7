/*
 * Builds presenters, views and the window manager's own objects with the container's help. A
 * presenter comes from a maker bound under an id derived from its type, while the view objects are
 * instantiated from templates and then injected component by component. Two tables shared by the
 * whole program map names to presenter types and presenter types to sample models; a lookup finds
 * only what was remembered before it. Callers of the factories must be ready for a null result.
 */
#include "ui/manager/Factories.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/manager/TypeNames.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <exception>

namespace Core::Ui::Factories {

namespace {

// The table is built on the first call, so it is ready even for registrations made during static
// initialization.
std::map<std::string, std::type_index>& PresenterTypes() {
    static std::map<std::string, std::type_index> types;
    return types;
}

std::map<std::type_index, SampleModelMaker>& SampleModels() {
    static std::map<std::type_index, SampleModelMaker> makers;
    return makers;
}

}  // namespace

void RememberSampleModel(std::type_index presenterType, SampleModelMaker make) {
    SampleModels().insert_or_assign(presenterType, std::move(make));
}

Models::ModelPtr MakeSampleModel(std::type_index presenterType, engine::di::Container& container) {
    const auto found = SampleModels().find(presenterType);
    // Null both for an unknown type and for an entry whose maker is an empty function, which would
    // throw if called.
    return found != SampleModels().end() && found->second ? found->second(container) : nullptr;
}

void RememberPresenterType(std::type_index presenterType) {
    // std::type_index has no default constructor, so operator[] would not compile here. Types with
    // the same simple name share one entry, and the last one remembered wins.
    PresenterTypes().insert_or_assign(SimpleTypeName(presenterType), presenterType);
}

void RememberPresenterName(const std::string& windowName, std::type_index presenterType) {
    PresenterTypes().insert_or_assign(windowName, presenterType);
}

std::optional<std::type_index> FindPresenterType(const std::string& simpleName) {
    // The exact name goes first, so an entry from RememberPresenterName beats a suffixed match.
    auto found = PresenterTypes().find(simpleName);
    // A window is also named without its presenter's suffix ("DailyTasksWindow").
    if (found == PresenterTypes().end()) found = PresenterTypes().find(simpleName + "Presenter");
    if (found == PresenterTypes().end()) return std::nullopt;
    return found->second;
}

std::string PresenterBindingId(std::type_index presenterType) {
    // A presenter has to be bound under exactly this id, since CreatePresenter looks its maker up
    // by it.
    return "Presenter:" + FullTypeName(presenterType);
}

engine::ViewObject* InstantiateInjected(engine::di::Container& container, const engine::ViewTemplate& viewTemplate,
                                        engine::ViewObject* parent, engine::ViewTree& tree) {
    // The outer build scope holds the creation hooks back until the members are in.
    engine::ViewBuildScope scope;
    engine::ViewObject* object = parent != nullptr ? viewTemplate.Instantiate(*parent) : viewTemplate.Instantiate(tree);
    if (object == nullptr) return nullptr;
    for (IMemberInjected* component : object->GetComponentsInChildren<IMemberInjected>(true)) {
        // The try block is inside the loop, so one failing component is logged while the rest
        // still get their members, and the object is returned all the same.
        try {
            component->InjectMembers(container);
        } catch (const std::exception& e) {
            engine::log::Error("InstantiateInjected: a component of '{}' could not take its members: {}",
                               viewTemplate.Path(), e.what());
        }
    }
    return object;
}

PresenterPtr ContainerPresenterFactory::CreatePresenter(std::type_index type, IView* view, Models::ModelPtr model) {
    try {
        auto maker = container_.TryResolve<PresenterMaker>(PresenterBindingId(type));
        if (!maker || !maker->make) {
            engine::log::Error("ContainerPresenterFactory: no presenter is bound for {}", FullTypeName(type));
            return nullptr;
        }
        PresenterPtr presenter = maker->make(container_, view, std::move(model));
        if (!presenter) {
            engine::log::Error("ContainerPresenterFactory: the maker of {} made nothing", FullTypeName(type));
            return nullptr;
        }
        // Members arrive after construction, so a presenter's constructor cannot use them yet. If
        // the injection throws, the catch below returns null instead of the presenter, whereas a
        // view object survives a failed component.
        if (auto* injected = dynamic_cast<IMemberInjected*>(presenter.get())) injected->InjectMembers(container_);
        return presenter;
    } catch (const std::exception& e) {
        engine::log::Error("ContainerPresenterFactory: could not create {}: {}", FullTypeName(type), e.what());
        return nullptr;
    }
}

IView* ContainerViewFactory::CreateView(std::type_index presenterType, engine::ViewObject* container) {
    const engine::ViewTemplatePtr viewTemplate = configuration_.GetPrefab(presenterType);
    if (!viewTemplate) {
        engine::log::Error("ContainerViewFactory: no view template for {}", FullTypeName(presenterType));
        return nullptr;
    }
    engine::ViewObject* object = InstantiateInjected(container_, *viewTemplate, container, sceneViews_);
    if (object == nullptr) return nullptr;
    auto* view = object->GetComponent<Views::BaseView>();
    if (view == nullptr) {
        engine::log::Error("ContainerViewFactory: the template '{}' has no view on its root", viewTemplate->Path());
        // The object is already in the tree by now; without this call the rejected copy would stay
        // there with nobody holding it.
        object->Destroy();
        return nullptr;
    }
    return view;
}

engine::ViewObject* ContainerViewManagerFactory::Make(const engine::ViewTemplatePtr& viewTemplate,
                                                      engine::ViewObject* parent, const char* what) {
    if (!viewTemplate) {
        engine::log::Error("ContainerViewManagerFactory: no template for the {}", what);
        return nullptr;
    }
    return InstantiateInjected(container_, *viewTemplate, parent, sceneViews_);
}

engine::ViewObject* ContainerViewManagerFactory::CreateViewContainer() {
    // A null parent puts the container at the top of the scene's tree. Layers and the waiting
    // screen hang below it, so it has to be created before them.
    return Make(configuration_.GetViewContainerPrefab(), nullptr, "view container");
}

engine::ViewObject* ContainerViewManagerFactory::CreateViewLayer(engine::ViewObject& container) {
    return Make(configuration_.GetViewLayerPrefab(), &container, "view layer");
}

engine::ViewObject* ContainerViewManagerFactory::CreateViewWaitingScreen(engine::ViewObject& container) {
    return Make(configuration_.GetViewWaitingScreenPrefab(), &container, "waiting screen");
}

}  // namespace Core::Ui::Factories
