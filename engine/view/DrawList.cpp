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
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

struct CanvasBatch {
    int sortingOrder = 0;
    std::vector<RenderEntry> entries;
    std::vector<std::int32_t> nodes;  // each entry's object among the walk's nodes
};

// An object the walk went through, with its parent's node (-1 for a root) and, once asked for,
// its local matrix: the world matrices of a frame's sprites share their ancestors' local ones
// (a rect transform's takes its parent's rectangle, and that one its parent's), so each is made
// once a frame instead of once per descendant drawn.
struct Node {
    const ViewObject* object = nullptr;
    std::int32_t parent = -1;
    bool hasLocal = false;
    Matrix2D local;
};

struct WalkState {
    int canvas = -1;  // index into batches; -1 outside any canvas
    float alpha = 1.0f;
    bool blocks = true;
};

// What a component is to the walk, found once per class: a frame asks of thousands of components,
// and a cast that fails compares type names.
struct Roles {
    bool canvas = false, group = false, sprite = false, hit = false, graphic = false, text = false, image = false;
};

Roles FindRoles(Component& c) {
    Roles roles;
    roles.canvas = dynamic_cast<ui::Canvas*>(&c) != nullptr;
    roles.group = dynamic_cast<ui::CanvasGroup*>(&c) != nullptr;
    roles.sprite = dynamic_cast<SpriteRenderer*>(&c) != nullptr;
    roles.hit = dynamic_cast<HitArea*>(&c) != nullptr;
    roles.graphic = dynamic_cast<ui::Graphic*>(&c) != nullptr;
    roles.text = dynamic_cast<ui::Text*>(&c) != nullptr;
    roles.image = dynamic_cast<ui::Image*>(&c) != nullptr;
    return roles;
}

// Classes by their type's address in a small open table (a game has a few hundred component
// classes); past its size, the rest go to a map. Views live on the main thread, and so does this.
const Roles& RolesOf(const Component& component) {
    constexpr std::size_t kSlots = 1024;
    struct Slot {
        const std::type_info* type = nullptr;
        Roles roles;
    };
    static std::array<Slot, kSlots> table{};
    static std::unordered_map<const std::type_info*, Roles> overflow;
    const std::type_info* type = &typeid(component);
    const std::size_t start = (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 54;
    for (std::size_t probe = 0; probe < 16; ++probe) {
        Slot& slot = table[(start + probe) & (kSlots - 1)];
        if (slot.type == type) return slot.roles;
        if (slot.type == nullptr) {
            slot.roles = FindRoles(const_cast<Component&>(component));
            slot.type = type;
            return slot.roles;
        }
    }
    if (auto it = overflow.find(type); it != overflow.end()) return it->second;
    return overflow.emplace(type, FindRoles(const_cast<Component&>(component))).first->second;
}

// What a collected component is, told once by the walk.
enum class EntryKind : unsigned char { Sprite, Hit, Graphic };

// The walk's lists; a back end's frames reuse one set of them.
struct Collected {
    std::vector<RenderEntry> world;
    std::vector<EntryKind> worldKinds;
    std::vector<std::int32_t> worldNodes;
    std::vector<Node> nodes;
    std::vector<CanvasBatch> batches;
    std::size_t batchCount = 0;  // batches in use (the rest keep their storage for later frames)
    // Room for sorting the world's entries.
    std::vector<std::size_t> order;
    // The world's entries and sorting orders the order was made for: the same next frame, the
    // same order serves (the walk finds the same things in the same order while nothing changes).
    std::vector<std::pair<const Component*, int>> orderedFor;
    std::vector<RenderEntry> sortedWorld;
    std::vector<EntryKind> sortedKinds;
    std::vector<std::int32_t> sortedNodes;

    void Clear() {
        world.clear();
        worldKinds.clear();
        worldNodes.clear();
        nodes.clear();
        for (std::size_t i = 0; i < batchCount; ++i) {
            batches[i].entries.clear();
            batches[i].nodes.clear();
        }
        batchCount = 0;
    }

    // The node's world matrix as ViewObject::WorldMatrix makes it (the same products in the same
    // order, from the object up to its root), from the local matrices kept.
    Matrix2D WorldMatrix(std::int32_t index) {
        Matrix2D matrix = Local(index);
        for (std::int32_t up = nodes[static_cast<std::size_t>(index)].parent; up >= 0; up = nodes[static_cast<std::size_t>(up)].parent)
            matrix = Local(up) * matrix;
        return matrix;
    }

private:
    const Matrix2D& Local(std::int32_t index) {
        Node& node = nodes[static_cast<std::size_t>(index)];
        if (!node.hasLocal) {
            node.local = node.object->LocalMatrix();
            node.hasLocal = true;
        }
        return node.local;
    }
};

class Collector {
public:
    explicit Collector(Collected& lists) : lists_(lists) { lists_.Clear(); }

    void Visit(ViewObject& object, WalkState state, std::int32_t parent = -1) {
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
        const auto node = static_cast<std::int32_t>(lists_.nodes.size());
        lists_.nodes.push_back({&object, parent, false, {}});
        const std::size_t count = object.ComponentCount();
        // Each component's part, looked up once (objects have a few components).
        constexpr std::size_t kKept = 16;
        std::array<const Roles*, kKept> parts{};
        const auto partOf = [&object, &parts](std::size_t i) -> const Roles& {
            if (i >= kKept) return RolesOf(object.GetComponentAt(i));
            if (parts[i] == nullptr) parts[i] = &RolesOf(object.GetComponentAt(i));
            return *parts[i];
        };
        for (std::size_t i = 0; i < count; ++i) {  // the first canvas of the object
            Component& component = object.GetComponentAt(i);
            if (!partOf(i).canvas) continue;
            auto& canvas = static_cast<ui::Canvas&>(component);
            if (canvas.Enabled() && (state.canvas < 0 || canvas.overrideSorting)) {
                state.canvas = static_cast<int>(lists_.batchCount);
                if (lists_.batchCount == lists_.batches.size()) lists_.batches.emplace_back();
                lists_.batches[lists_.batchCount++].sortingOrder = canvas.sortingOrder;
            }
            break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component& component = object.GetComponentAt(i);
            if (!partOf(i).group) continue;
            auto& group = static_cast<ui::CanvasGroup&>(component);
            if (!group.Enabled()) continue;
            state.alpha = (group.ignoreParentGroups ? 1.0f : state.alpha) * group.alpha;
            state.blocks = (group.ignoreParentGroups || state.blocks) && group.blocksRaycasts;
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component& component = object.GetComponentAt(i);
            if (!component.Enabled()) continue;
            const Roles& roles = partOf(i);
            if (roles.sprite) {
                auto* sprite = static_cast<SpriteRenderer*>(&component);
                lists_.world.push_back({sprite, &object, DrawLayer::World, sprite->sortingOrder, 1.0f, true});
                lists_.worldKinds.push_back(EntryKind::Sprite);
                lists_.worldNodes.push_back(node);
            } else if (roles.hit) {
                auto* hit = static_cast<HitArea*>(&component);
                lists_.world.push_back({hit, &object, DrawLayer::World, hit->sortingOrder, 1.0f, true});
                lists_.worldKinds.push_back(EntryKind::Hit);
                lists_.worldNodes.push_back(node);
            } else if (auto* graphic = roles.graphic ? static_cast<ui::Graphic*>(&component) : nullptr;
                       graphic != nullptr && state.canvas >= 0) {
                CanvasBatch& batch = lists_.batches[static_cast<std::size_t>(state.canvas)];
                batch.entries.push_back({graphic, &object, DrawLayer::Ui, batch.sortingOrder, state.alpha, state.blocks});
                batch.nodes.push_back(node);
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.GetChild(i), state, node);
    }

    // Back to front: world entries by sorting order, then the canvases by theirs, each keeping
    // the walk's order among equals. Sorted in the lists' own room: no allocation once they fit.
    void Sort() {
        std::vector<RenderEntry>& world = lists_.world;
        bool sorted = true;
        for (std::size_t i = 1; i < world.size() && sorted; ++i) sorted = world[i - 1].sortingOrder <= world[i].sortingOrder;
        if (!sorted) {
            std::vector<std::size_t>& order = lists_.order;
            auto& orderedFor = lists_.orderedFor;
            bool same = orderedFor.size() == world.size();
            for (std::size_t i = 0; i < world.size() && same; ++i)
                same = orderedFor[i].first == world[i].component && orderedFor[i].second == world[i].sortingOrder;
            if (!same) {
                order.resize(world.size());
                for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
                std::sort(order.begin(), order.end(), [&world](std::size_t a, std::size_t b) {
                    return world[a].sortingOrder != world[b].sortingOrder ? world[a].sortingOrder < world[b].sortingOrder : a < b;
                });
                orderedFor.resize(world.size());
                for (std::size_t i = 0; i < world.size(); ++i) orderedFor[i] = {world[i].component, world[i].sortingOrder};
            }
            lists_.sortedWorld.resize(world.size());
            lists_.sortedKinds.resize(world.size());
            lists_.sortedNodes.resize(world.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                lists_.sortedWorld[i] = world[order[i]];
                lists_.sortedKinds[i] = lists_.worldKinds[order[i]];
                lists_.sortedNodes[i] = lists_.worldNodes[order[i]];
            }
            world.swap(lists_.sortedWorld);
            lists_.worldKinds.swap(lists_.sortedKinds);
            lists_.worldNodes.swap(lists_.sortedNodes);
        }
        // A handful of canvases: sorted in place by insertion, equal ones keeping their order.
        for (std::size_t i = 1; i < lists_.batchCount; ++i) {
            for (std::size_t j = i; j > 0 && lists_.batches[j].sortingOrder < lists_.batches[j - 1].sortingOrder; --j)
                std::swap(lists_.batches[j], lists_.batches[j - 1]);
        }
    }

    std::vector<RenderEntry> Finish() {
        Sort();
        std::vector<RenderEntry> all = lists_.world;
        for (std::size_t i = 0; i < lists_.batchCount; ++i)
            all.insert(all.end(), lists_.batches[i].entries.begin(), lists_.batches[i].entries.end());
        return all;
    }

private:
    Collected& lists_;
};

bool Outside(const std::array<Vector2, 4>& corners, const WorldView& view) {
    float left = corners[0].x, right = left, low = corners[0].y, high = low;
    for (const Vector2& corner : corners) {
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        low = std::min(low, corner.y), high = std::max(high, corner.y);
    }
    return right < view.minX || left > view.maxX || high < view.minY || low > view.maxY;
}

// The next command of the list, in place: a slot of an earlier frame is reused with its storage
// (a sprite key's text too).
DrawCommand& NextCommand(std::vector<DrawCommand>& commands, std::size_t& used, const RenderEntry& entry) {
    if (used == commands.size()) commands.emplace_back();
    DrawCommand& command = commands[used++];
    command.layer = entry.layer;
    command.sortingOrder = entry.sortingOrder;
    command.source = entry.object->Handle();
    command.sprite.clear();
    command.text = nullptr;
    command.spriteAsset = nullptr;
    return command;
}

// A rectangle's world corners as SpriteRenderer and RectTransform make them.
std::array<Vector2, 4> WorldCorners(const Rect& r, const Matrix2D& world) {
    return {world.Apply({r.x, r.y}), world.Apply({r.x, r.y + r.height}), world.Apply({r.x + r.width, r.y + r.height}),
            world.Apply({r.x + r.width, r.y})};
}

void AddSprite(const RenderEntry& entry, SpriteRenderer& sprite, const Matrix2D& world, std::vector<DrawCommand>& commands,
               std::size_t& used, const WorldView* view) {
    const std::array<Vector2, 4> corners = WorldCorners(sprite.LocalRect(), world);
    if (view != nullptr && Outside(corners, *view)) return;
    DrawCommand& command = NextCommand(commands, used, entry);
    command.kind = DrawKind::Sprite;
    command.corners = corners;
    command.color = sprite.color;
    command.sprite = sprite.sprite;
    command.spriteAsset = sprite.spriteAsset.get();
    command.grayscale = ResolveGrayscale(sprite.sharedMaterial.get(), &sprite.PropertyBlock());
    command.color.a *= entry.groupAlpha;
}

void AddGraphic(const RenderEntry& entry, Collected& lists, std::int32_t node, std::vector<DrawCommand>& commands,
                std::size_t& used) {
    const Roles& roles = RolesOf(*entry.component);
    if (!roles.text && !roles.image) return;  // graphics without geometry draw nothing
    const std::array<Vector2, 4> corners = WorldCorners(entry.object->Rect()->LocalRect(), lists.WorldMatrix(node));
    if (roles.text) {
        auto* text = static_cast<ui::Text*>(entry.component);
        DrawCommand& command = NextCommand(commands, used, entry);
        command.kind = DrawKind::Text;
        command.corners = corners;
        command.color = text->color;
        command.text = text;
        command.grayscale = ResolveGrayscale(text->material.get());
        command.color.a *= entry.groupAlpha;
    } else if (roles.image) {
        auto* image = static_cast<ui::Image*>(entry.component);
        DrawCommand& command = NextCommand(commands, used, entry);
        command.kind = DrawKind::Image;
        command.corners = corners;
        command.color = image->color;
        command.sprite = image->sprite;
        command.spriteAsset = image->spriteAsset.get();
        command.grayscale = ResolveGrayscale(image->material.get());
        command.color.a *= entry.groupAlpha;
    }
}

}  // namespace

std::vector<RenderEntry> CollectInDrawOrder(std::span<ViewTree* const> trees) {
    Collected lists;
    Collector collector(lists);
    for (ViewTree* tree : trees) {
        if (tree == nullptr) continue;
        for (std::size_t i = 0; i < tree->RootCount(); ++i) collector.Visit(tree->GetRoot(i), {});
    }
    return collector.Finish();
}

void BuildDrawList(std::span<ViewTree* const> trees, std::vector<DrawCommand>& commands, const WorldView* view) {
    static Collected lists;  // the main thread's, as the trees are
    Collector collector(lists);
    for (ViewTree* tree : trees) {
        if (tree == nullptr) continue;
        for (std::size_t i = 0; i < tree->RootCount(); ++i) collector.Visit(tree->GetRoot(i), {});
    }
    collector.Sort();
    std::size_t used = 0;
    for (std::size_t i = 0; i < lists.world.size(); ++i) {
        if (lists.worldKinds[i] == EntryKind::Sprite)
            AddSprite(lists.world[i], *static_cast<SpriteRenderer*>(lists.world[i].component), lists.WorldMatrix(lists.worldNodes[i]),
                      commands, used, view);
    }
    for (std::size_t b = 0; b < lists.batchCount; ++b) {
        const CanvasBatch& batch = lists.batches[b];
        for (std::size_t e = 0; e < batch.entries.size(); ++e) AddGraphic(batch.entries[e], lists, batch.nodes[e], commands, used);
    }
    commands.resize(used);
}

std::vector<DrawCommand> BuildDrawList(std::span<ViewTree* const> trees) {
    std::vector<DrawCommand> commands;
    BuildDrawList(trees, commands);
    return commands;
}

namespace {

// FNV-1a over the bytes given.
class Digest {
public:
    // Eight bytes at a time: a frame digests every command it draws.
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        if (i < size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, size - i);
            Mix(word ^ (static_cast<std::uint64_t>(size - i) << 59));
        }
    }
    void Mix(std::uint64_t word) {
        value_ ^= word;
        value_ *= 1099511628211ull;
        value_ ^= value_ >> 29;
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
