/*
 * Composes a frame's draw list from the main camera, the renderers and the screen layer, appending
 * the screen items last.
 */
#include "engine/FramePicture.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/RendererDrawList.h"
#include "engine/ui/ScreenLayout.h"

namespace engine {

void BuildFramePicture(DrawList& out, Vector2 screenPixels) {
    const Camera* camera = Camera::Main();
    DrawView view;
    if (camera) view = camera->GetDrawView(screenPixels);
    out.clear = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    BuildDrawList(out, view, screenPixels);
    // Filtering after the build keeps any renderer items that are not in world space.
    if (!camera)
        std::erase_if(out.items,
                      [](const DrawItem& item) { return item.space == DrawSpace::World; });
    AddScreenItems(out);  // on kScreenLayer, above every renderer's layer in use
}

}  // namespace engine
