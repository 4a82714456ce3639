#include "engine/RendererDrawList.h"

#include <algorithm>

namespace engine {

namespace {

bool ItemBefore(const DrawItem& a, const DrawItem& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
}

bool RendererBefore(const Renderer* a, const Renderer* b) {
    return a->layer != b->layer ? a->layer < b->layer : a->order < b->order;
}

}  // namespace

int BuildDrawList(DrawList& out, const DrawView& view, Vector2 screenSize) {
    out.view = view;
    out.screenSize = screenSize;
    DrawContext context{view, screenSize};
    // The drawing renderers in creation order, then sorted by their keys: each renderer's items
    // carry its keys, so emitting in this order gives a sorted list without moving the items.
    thread_local std::vector<Renderer*> drawing;
    drawing.clear();
    for (Renderer* r : Renderer::All())
        if (r->IsActiveAndEnabled()) drawing.push_back(r);
    if (!std::is_sorted(drawing.begin(), drawing.end(), RendererBefore))
        std::stable_sort(drawing.begin(), drawing.end(), RendererBefore);
    DrawSink sink(out.items);
    for (Renderer* r : drawing) r->Emit(context, sink);
    sink.Finish();
    // A renderer may give its items other keys than its own.
    if (!std::is_sorted(out.items.begin(), out.items.end(), ItemBefore))
        std::stable_sort(out.items.begin(), out.items.end(), ItemBefore);
    return static_cast<int>(drawing.size());
}

}  // namespace engine
