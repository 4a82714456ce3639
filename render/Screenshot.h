#pragma once
// Screenshots: a draw list's picture written to a PNG as it is drawn, a band of rows at a time,
// so the whole picture is never held (a 1080x2340 frame is 10 MB; a band is a twentieth of it).
// The pixels are those Rasterizer::Draw draws.
#include <filesystem>

#include "engine/DrawList.h"
#include "render/Rasterizer.h"

namespace render {

struct Screenshot {
    FrameStats stats;  // of the frame drawn
    int width = 0, height = 0;
};

// Draws `list` with `rasterizer` and writes its picture to `file`. Raises as Rasterizer::Draw
// does, and std::runtime_error naming the file when it cannot be written (nothing is left).
Screenshot WriteScreenshot(Rasterizer& rasterizer, const engine::DrawList& list,
                           const std::filesystem::path& file);

}  // namespace render
