#include "guidance/hud/HudSpriteIcon.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Graphic.hpp"

namespace Guidance::Hud {

void HudSpriteIcon::InjectMembers(engine::di::Container& container) {
    auto* image = Object().GetComponent<engine::ui::Image>();
    auto graphics = container.TryResolve<::Services::Graphics::IGraphicsProvider>();
    if (image == nullptr || !graphics || _sprite.empty()) return;
    tasks_.Spawn(Load(std::move(graphics), image, _sprite));
}

engine::Task<void> HudSpriteIcon::Load(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                                       engine::ui::Image* image, std::string sprite) {
    auto loaded = co_await graphics->GetSpriteAsync(sprite);
    if (!loaded) co_return;
    ::Services::Graphics::ShowSprite(*image, loaded, sprite);
    image->color = engine::Color::White();
    shown_ = true;
}

}  // namespace Guidance::Hud
