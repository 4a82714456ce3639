#include "engine/RendererDrawList.h"

#include <algorithm>

namespace engine {

namespace {

bool ItemBefore(const DrawItem& a, const DrawItem& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
}

}  // namespace

int BuildDrawList(DrawList& out, const DrawView& view, Vector2 screenSize) {
    out.view = view;
    out.screenSize = screenSize;
    const DrawContext context{view, screenSize};
    std::vector<DrawItem>& items = out.items;
    std::size_t used = 0;
    int drew = 0;
    bool sorted = true;
    // A walk that meets a renderer re-keyed since the order was sorted starts again in the new
    // order (the items taken so far are kept by their renderers, so taking them again is a copy).
    for (bool again = true; again;) {
        again = false;
        used = 0;
        drew = 0;
        sorted = true;
        for (const RendererKeys& entry : Renderer::DrawingOrder()) {
            Renderer* r = entry.renderer;
            if (r->layer != entry.layer || r->order != entry.order) {
                Renderer::NoteKeysChanged();
                again = true;
                break;
            }
            if (!r->IsActiveAndEnabled()) continue;
            ++drew;
            for (const DrawItem& item : r->Items(context)) {
                if (used > 0 && ItemBefore(item, items[used - 1])) sorted = false;
                if (used < items.size())
                    items[used] = item;
                else
                    items.push_back(item);
                ++used;
            }
        }
    }
    items.resize(used);
    if (!sorted) std::stable_sort(items.begin(), items.end(), ItemBefore);
    return drew;
}

}  // namespace engine
