/*
 * Starts loading a sprite when the services are injected and puts it on the image of the same
 * object. The load runs in the component's own task scope, and only if image, provider and path
 * are all there.
 */
#include "ui/widgets/SpriteIcon.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Graphic.hpp"

namespace UI::Widget {

void SpriteIcon::InjectMembers(engine::di::Container& container) {
    auto* image = Object().GetComponent<engine::ui::Image>();
    auto graphics = container.TryResolve<::Services::Graphics::IGraphicsProvider>();
    if (image == nullptr || !graphics || _sprite.empty()) return;
    tasks_.Spawn(Load(std::move(graphics), image, _sprite));
}

// Takes the provider and the path by value, so that the coroutine keeps its own copies across the
// wait, after InjectMembers() has returned.
engine::Task<void> SpriteIcon::Load(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                                       engine::ui::Image* image, std::string sprite) {
    auto loaded = co_await graphics->GetSpriteAsync(sprite);
    if (!loaded) co_return;
    ::Services::Graphics::ShowSprite(*image, loaded, sprite);
    image->color = engine::Color::White();
    shown_ = true;
}

}  // namespace UI::Widget
