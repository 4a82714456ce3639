#include "engine/RendererDrawList.h"

#include <algorithm>

namespace engine {

int BuildDrawList(DrawList& out, const DrawView& view, Vector2 screenSize) {
    out.view = view;
    out.screenSize = screenSize;
    DrawContext context{view, screenSize};
    DrawSink sink(out.items);
    int drew = 0;
    for (Renderer* r : Renderer::All()) {
        if (!r->IsActiveAndEnabled()) continue;
        r->Emit(context, sink);
        ++drew;
    }
    sink.Finish();
    auto before = [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    };
    if (!std::is_sorted(out.items.begin(), out.items.end(), before))
        std::stable_sort(out.items.begin(), out.items.end(), before);
    return drew;
}

}  // namespace engine
