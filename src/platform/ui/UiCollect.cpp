/*
 * Walks the object tree under each canvas, resolving every object's rect against its parent's, and
 * turns images, texts and buttons into flat lists. One recursive walk serves all three entry
 * points: the screen and world collectors ask it for elements, button placement asks it for
 * buttons. Layout is done in canvas pixels first; screen results are then multiplied by the canvas
 * scale into window pixels, while world results go through the canvas's transform. List order is
 * drawing order, so callers that look for the topmost button search from the back.
 */
#include "platform/ui/UiCollect.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCollectors.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputSystem.h"
#include "platform/ui/UiText.h"

namespace nw {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiRect Scaled(const UiRect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// What one canvas shows, in its own canvas pixels (origin at its bottom-left).
struct Visitor {
    // A null list means that kind is not gathered, so each caller pays only for what it needs.
    std::vector<UiElement>* elements = nullptr;
    std::vector<PlacedButton>* buttons = nullptr;
};

// The tint comes from the first enabled button on the same object; a button on a parent does not
// tint its children's images.
Color ImageColor(const SceneObject& object, const UiImage& image) {
    for (const auto& c : object.Components())
        if (auto* b = dynamic_cast<const UiButton*>(c.get()); b && b->Enabled() && !b->IsDestroying())
            return Multiply(image.color, b->Tint());
    return image.color;
}

// Appends an object's own entries before those of its children, which is what puts children on
// top. The root canvas fills the rect it is given, so its own RectTransform is not consulted; any
// other object without one takes over its parent's rect unchanged.
void Visit(const SceneObject& object, const UiRect& parentRect, bool isRoot, const Visitor& v) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.ActiveInHierarchy()) return;
    if (!isRoot && object.GetComponent<Canvas>()) return;  // a nested canvas is drawn on its own
    UiRect rect = parentRect;
    if (!isRoot)
        if (const auto* rt = object.GetComponent<RectTransform>()) rect = rt->Resolve(parentRect);

    for (const auto& c : object.Components()) {
        if (!c->Enabled() || c->IsDestroying()) continue;
        if (v.elements) {
            if (auto* image = dynamic_cast<const UiImage*>(c.get())) {
                const Color col = ImageColor(object, *image);
                // Tested after tinting, so a button tint with zero alpha hides the image as well.
                if (col.a > 0) {
                    UiElement e;
                    e.kind = image->sprite.Empty() ? UiElement::Kind::Rect : UiElement::Kind::Image;
                    e.rect = rect;
                    e.color = col;
                    e.texture = image->sprite.name;
                    v.elements->push_back(std::move(e));
                }
            } else if (auto* text = dynamic_cast<const UiText*>(c.get())) {
                if (text->color.a > 0 && !text->text.empty()) {
                    UiElement e;
                    e.kind = UiElement::Kind::Text;
                    e.rect = rect;
                    e.color = text->color;
                    e.text = text->text;
                    e.fontSize = text->fontSize;
                    e.align = HorizontalOf(text->alignment);
                    e.valign = VerticalOf(text->alignment);
                    e.wrap = text->wrap;
                    v.elements->push_back(std::move(e));
                }
            }
        }
        // Buttons are placed whether or not they are interactable, because UiInputSystem lets such
        // a button take the press and shield what lies below it.
        if (v.buttons)
            if (auto* button = dynamic_cast<UiButton*>(c.get())) v.buttons->push_back({button, rect});
    }
    for (const SceneObject* child : object.Children()) Visit(*child, rect, false, v);
}

// Active, enabled canvases of one kind, in drawing order.
std::vector<Canvas*> Canvases(World& world, bool worldSpace) {
    std::vector<Canvas*> list;
    if (auto* system = world.GetSystem<UiInputSystem>()) {
        // The kept set, in the world's object order as a search would find them.
        system->canvases.ForEach([&](Canvas& c) {
            if (!c.IsDestroying() && c.Enabled() && c.Object()->ActiveInHierarchy() && c.worldSpace == worldSpace)
                list.push_back(&c);
        });
        // Sorting by world index first settles ties for the later sort on sortingOrder.
        std::stable_sort(list.begin(), list.end(),
                         [](const Canvas* a, const Canvas* b) { return a->Object()->WorldIndex() < b->Object()->WorldIndex(); });
    } else {
        for (Canvas* c : world.FindObjectsOfType<Canvas>())
            if (c->Enabled() && c->worldSpace == worldSpace) list.push_back(c);
    }
    // Must stay stable: canvases A, B, C with orders 1, 0, 1 come out as B, A, C, keeping A before
    // C.
    std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return list;
}

}  // namespace

void CollectUi(World& world, std::vector<UiElement>& out, Vec2 canvasSize) {
    for (Canvas* canvas : Canvases(world, false)) {
        const float scale = canvas->ScaleFor(canvasSize);
        const Vec2 size = canvas->SizeFor(canvasSize);
        // A separate list keeps the scaling below off elements already in out. With a scale of 2,
        // x 10, width 50 and font size 24 become 20, 100 and 48.
        std::vector<UiElement> own;
        Visit(*canvas->Object(), UiRect{0, 0, size.x, size.y}, true, Visitor{&own, nullptr});
        for (UiElement& e : own) {
            e.rect = Scaled(e.rect, scale);
            e.fontSize *= scale;
            out.push_back(std::move(e));
        }
    }
    // Collectors append straight to out with no scaling afterwards, so they must work in window
    // pixels themselves.
    for (ScreenUiCollector collector : ScreenUiCollectors()) collector(world, out, canvasSize);
}

std::vector<PlacedButton> PlaceScreenButtons(World& world, Vec2 canvasSize) {
    std::vector<PlacedButton> out;
    for (Canvas* canvas : Canvases(world, false)) {
        const float scale = canvas->ScaleFor(canvasSize);
        const Vec2 size = canvas->SizeFor(canvasSize);
        // Marks where this canvas's buttons begin; without it, buttons of earlier canvases would
        // be scaled again.
        const std::size_t first = out.size();
        Visit(*canvas->Object(), UiRect{0, 0, size.x, size.y}, true, Visitor{nullptr, &out});
        for (std::size_t i = first; i < out.size(); ++i) out[i].rect = Scaled(out[i].rect, scale);
    }
    return out;
}

void CollectWorldUi(World& world, std::vector<WorldText>& texts, std::vector<Sprite>& sprites) {
    for (Canvas* canvas : Canvases(world, true)) {
        // No window scale applies here: one canvas pixel is one local unit, and the object's own
        // scale sets the size in the world.
        const Vec2 size = canvas->referenceResolution;
        std::vector<UiElement> own;
        Visit(*canvas->Object(), UiRect{0, 0, size.x, size.y}, true, Visitor{&own, nullptr});
        const Transform& t = canvas->GetTransform();
        const Quat rotation = t.Rotation();
        const Vec3 scale = t.LossyScale();
        // Canvas pixels to the object's local units: the canvas is centred on its object.
        auto local = [&](float x, float y) { return t.TransformPoint(Vec3{x - size.x * 0.5f, y - size.y * 0.5f, 0}); };
        for (const UiElement& e : own) {
            if (e.kind == UiElement::Kind::Text) {
                WorldText w;
                w.text = e.text;
                w.align = e.align;
                w.valign = e.valign;
                // The text is anchored at the edge it is aligned to. For x 100 and width 200, left
                // gives 100, centre 200 and right 300; top adds the height because y grows
                // upwards.
                const float ax = e.align == HAlign::Left ? e.rect.x
                                 : e.align == HAlign::Right ? e.rect.x + e.rect.width
                                                            : e.rect.x + e.rect.width * 0.5f;
                const float ay = e.valign == VAlign::Top ? e.rect.y + e.rect.height
                                 : e.valign == VAlign::Bottom ? e.rect.y
                                                              : e.rect.y + e.rect.height * 0.5f;
                w.position = local(ax, ay);
                w.rotation = rotation;
                // Position already passes through the transform, but size does not, so scale is
                // applied by hand: font size 24 at a y scale of 0.01 gives 0.24.
                w.size = e.fontSize * scale.y;
                w.color = e.color;
                texts.push_back(std::move(w));
            } else {
                Sprite s;
                s.position = local(e.rect.x + e.rect.width * 0.5f, e.rect.y + e.rect.height * 0.5f);
                s.rotation = rotation;
                s.size = {e.rect.width * scale.x, e.rect.height * scale.y};
                s.color = e.color;
                // A plain rect carries no texture name, so it is drawn with "white" and its colour
                // comes from the sprite colour alone.
                s.texture = e.texture.empty() ? "white" : e.texture;
                // Keeps the sprite in the canvas's plane, using the rotation set above, instead of
                // turning to the camera.
                s.billboard = false;
                sprites.push_back(std::move(s));
            }
        }
    }
}

}  // namespace nw
