#pragma once
// A picture of a window or the HUD from the graphic resources: the image on the same object shows
// the sprite once it is loaded (until then, and when it cannot be loaded, the image keeps the
// colour it was built with).

#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>
#include <string>

namespace engine::ui {
class Image;
}
namespace Services::Graphics {
class IGraphicsProvider;
}

namespace UI::Widget {

class SpriteIcon final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    std::string _sprite;  // the sprite's path in the graphic resources ("UI_Coins")

    void InjectMembers(engine::di::Container& container) override;
    // True once the sprite shows.
    bool Shown() const { return shown_; }

private:
    engine::Task<void> Load(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics, engine::ui::Image* image,
                            std::string sprite);

    bool shown_ = false;
    engine::TaskScope tasks_{"SpriteIcon"};
};

}  // namespace UI::Widget
