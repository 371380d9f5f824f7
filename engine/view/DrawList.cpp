#include "engine/view/DrawList.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace engine {

namespace {

struct CanvasBatch {
    int sortingOrder = 0;
    std::vector<RenderEntry> entries;
};

struct WalkState {
    int canvas = -1;  // index into batches; -1 outside any canvas
    float alpha = 1.0f;
    bool blocks = true;
};

class Collector {
public:
    void Visit(ViewObject& object, WalkState state) {
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
        if (auto* canvas = object.GetComponent<ui::Canvas>(); canvas != nullptr && canvas->Enabled() &&
                                                               (state.canvas < 0 || canvas->overrideSorting)) {
            state.canvas = static_cast<int>(batches_.size());
            batches_.push_back({canvas->sortingOrder, {}});
        }
        for (ui::CanvasGroup* group : object.GetComponents<ui::CanvasGroup>()) {
            if (!group->Enabled()) continue;
            state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->alpha;
            state.blocks = (group->ignoreParentGroups || state.blocks) && group->blocksRaycasts;
        }
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            if (!component.Enabled()) continue;
            if (auto* sprite = dynamic_cast<SpriteRenderer*>(&component)) {
                world_.push_back({sprite, &object, DrawLayer::World, sprite->sortingOrder, 1.0f, true});
            } else if (auto* hit = dynamic_cast<HitArea*>(&component)) {
                world_.push_back({hit, &object, DrawLayer::World, hit->sortingOrder, 1.0f, true});
            } else if (auto* graphic = dynamic_cast<ui::Graphic*>(&component); graphic != nullptr && state.canvas >= 0) {
                CanvasBatch& batch = batches_[static_cast<std::size_t>(state.canvas)];
                batch.entries.push_back({graphic, &object, DrawLayer::Ui, batch.sortingOrder, state.alpha, state.blocks});
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.GetChild(i), state);
    }

    std::vector<RenderEntry> Finish() {
        std::stable_sort(world_.begin(), world_.end(),
                         [](const RenderEntry& a, const RenderEntry& b) { return a.sortingOrder < b.sortingOrder; });
        std::stable_sort(batches_.begin(), batches_.end(),
                         [](const CanvasBatch& a, const CanvasBatch& b) { return a.sortingOrder < b.sortingOrder; });
        std::vector<RenderEntry> all = std::move(world_);
        for (CanvasBatch& batch : batches_) all.insert(all.end(), batch.entries.begin(), batch.entries.end());
        return all;
    }

private:
    std::vector<RenderEntry> world_;
    std::vector<CanvasBatch> batches_;
};

}  // namespace

std::vector<RenderEntry> CollectInDrawOrder(std::span<ViewTree* const> trees) {
    Collector collector;
    for (ViewTree* tree : trees) {
        if (tree == nullptr) continue;
        for (std::size_t i = 0; i < tree->RootCount(); ++i) collector.Visit(tree->GetRoot(i), {});
    }
    return collector.Finish();
}

std::vector<DrawCommand> BuildDrawList(std::span<ViewTree* const> trees) {
    std::vector<DrawCommand> commands;
    for (const RenderEntry& entry : CollectInDrawOrder(trees)) {
        DrawCommand command;
        command.layer = entry.layer;
        command.sortingOrder = entry.sortingOrder;
        command.source = entry.object->Handle();
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(entry.component)) {
            command.kind = DrawKind::Sprite;
            command.corners = sprite->GetWorldCorners();
            command.color = sprite->color;
            command.sprite = sprite->sprite;
            command.spriteAsset = sprite->spriteAsset.get();
            command.grayscale = ResolveGrayscale(sprite->sharedMaterial.get(), &sprite->PropertyBlock());
        } else if (auto* text = dynamic_cast<ui::Text*>(entry.component)) {
            command.kind = DrawKind::Text;
            command.corners = entry.object->Rect()->GetWorldCorners();
            command.color = text->color;
            command.text = text;
            command.grayscale = ResolveGrayscale(text->material.get());
        } else if (auto* image = dynamic_cast<ui::Image*>(entry.component)) {
            command.kind = DrawKind::Image;
            command.corners = entry.object->Rect()->GetWorldCorners();
            command.color = image->color;
            command.sprite = image->sprite;
            command.spriteAsset = image->spriteAsset.get();
            command.grayscale = ResolveGrayscale(image->material.get());
        } else {
            continue;  // hit areas and graphics without geometry draw nothing
        }
        command.color.a *= entry.groupAlpha;
        commands.push_back(std::move(command));
    }
    return commands;
}

namespace {

// FNV-1a over the bytes given.
class Digest {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Float(float value) { Value(value == 0.0f ? 0.0f : value); }  // -0 draws as +0
    void Quarter(float value) {
        const float scaled = value * 4.0f;
        Value(std::isfinite(scaled) ? static_cast<std::int64_t>(std::clamp(std::round(scaled), -1e15f, 1e15f)) : std::int64_t{0});
    }
    void String(std::string_view text) {
        Value(text.size());
        Bytes(text.data(), text.size());
    }
    std::uint64_t Result() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t DrawListFingerprint(std::span<const DrawCommand> commands, std::span<const float> view) {
    Digest digest;
    for (float value : view) digest.Float(value);
    digest.Value(commands.size());
    for (const DrawCommand& command : commands) {
        digest.Value(static_cast<int>(command.kind));
        digest.Value(static_cast<int>(command.layer));
        for (const Vector2& corner : command.corners) {
            digest.Quarter(corner.x);
            digest.Quarter(corner.y);
        }
        digest.Float(command.color.r);
        digest.Float(command.color.g);
        digest.Float(command.color.b);
        digest.Float(command.color.a);
        digest.String(command.sprite);
        if (const Sprite* sprite = command.spriteAsset) {
            digest.Value(static_cast<const void*>(sprite));
            digest.Float(sprite->rect.x);
            digest.Float(sprite->rect.y);
            digest.Float(sprite->rect.width);
            digest.Float(sprite->rect.height);
            digest.Value(static_cast<const void*>(sprite->texture.get()));
            if (sprite->texture) digest.Value(sprite->texture->Revision());
        }
        if (const ui::Text* text = command.text) {
            digest.String(text->GetText());
            digest.Float(text->FontSize());
            digest.Value(static_cast<int>(text->alignment));
            digest.Value(text->RichText());
            digest.Value(static_cast<const void*>(text->spriteAsset.get()));
        }
        digest.Value(command.grayscale.has_value());
        if (command.grayscale) digest.Value(*command.grayscale);
    }
    return digest.Result();
}

}  // namespace engine
