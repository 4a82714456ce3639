/*
 * Feeds the rasteriser's bands to a PNG encoder and writes the file only from the finished bytes,
 * so a failed draw or encode leaves the path untouched.
 */
#include "render/Screenshot.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/PngWriter.h"

namespace render {

namespace {
constexpr int kBandRows = 128;
}

Screenshot WriteScreenshot(Rasterizer& rasterizer, const engine::DrawList& list,
                           const std::filesystem::path& file) {
    Screenshot shot;
    std::optional<PngWriter> png;
    std::vector<std::uint8_t> bytes;
    try {
        rasterizer.DrawInBands(list, kBandRows, [&](const Rasterizer::Band& band) {
            // Made on the first band, when the list's size has been accepted; the height is the
            // picture's, as the band's image holds fewer rows.
            if (!png) {
                shot.width = band.pixels.Width();
                shot.height = band.pictureHeight;
                png.emplace(shot.width, shot.height, Rasterizer::DrawsOpaque(list));
            }
            // The last band may be short: 2340 rows make 18 bands of 128 and one of 36.
            png->WriteRows(band.pixels, band.rows);
        });
        bytes = png->Finish();
    } catch (const std::invalid_argument&) {
        throw;  // the list itself cannot be drawn
    } catch (const std::exception& e) {
        throw std::runtime_error("Render: " + file.string() + ": " + e.what());
    }
    WriteWholeFile(file, bytes);
    shot.stats = rasterizer.Stats();
    return shot;
}

}  // namespace render
