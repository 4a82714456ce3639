// harbour_make_levels: writes the campaign's level scenes (content/Scenes/LevelN.json) and the
// level table (content/Configuration/LevelData.csv) from their layouts in tools/campaign.json,
// the one source of the campaign's harbours. Each level is solved by the model first; a level
// that cannot be cleared, or that has a swipe a frame rate could change, is refused.
//
//     harbour_make_levels [--campaign FILE] [--content DIR] [--check]
//
// --check writes nothing and fails when a file differs from what the layouts make (CI runs it).
// Exit status 0 when done (or up to date), 1 when a level is refused or a file differs, 2 for a
// bad command line or an unreadable campaign file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"
#include "tools/LevelTool.h"

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path campaign =
        std::filesystem::path(HARBOUR_CONTENT_DIR).parent_path() / "tools" / "campaign.json";
    std::string content;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--campaign" && i + 1 < argc) {
            campaign = argv[++i];
        } else if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: harbour_make_levels [--campaign FILE] [--content DIR] [--check]\n";
            return 0;
        } else {
            std::cerr << "harbour_make_levels: unknown option " << a << "\n";
            return 2;
        }
    }
    const std::filesystem::path root = tools::ContentFolder(content);
    puzzle::Document levels;
    try {
        levels = puzzle::Document::parse(Read(campaign));
    } catch (const std::exception& e) {
        std::cerr << "harbour_make_levels: " << campaign.string() << ": " << e.what() << "\n";
        return 2;
    }
    if (!levels.contains("levels") || !levels["levels"].is_array()) {
        std::cerr << "harbour_make_levels: " << campaign.string() << ": no \"levels\" list\n";
        return 2;
    }
    std::map<std::filesystem::path, std::string> files;
    std::string table = "level,number_require\n";
    int status = 0, n = 0;
    for (const puzzle::Document& record : levels["levels"]) {
        ++n;
        const std::string where = campaign.filename().string() + ": level " + std::to_string(n);
        try {
            const puzzle::Layout layout = puzzle::FromRecord(record, where);
            const puzzle::Harbour h = layout.ToHarbour();
            const puzzle::Solution s = puzzle::Solve(h, {.explore = false});
            std::cout << "Level" << n << ": " << layout.rows << "x" << layout.cols << " lanes, "
                      << layout.boats.size() << " boats, fewest " << s.Fewest() << " swipes"
                      << (puzzle::MustMoveTwice(h, s) ? ", a boat moves twice" : "") << "\n";
            if (!s.solved || !s.Sound()) {
                std::cerr << "harbour_make_levels: " << where
                          << (s.solved ? ": a swipe's outcome could change with the frame rate: " +
                                             std::string(puzzle::Describe(s.flaw))
                                       : std::string(": it cannot be cleared"))
                          << "\n";
                status = 1;
                continue;
            }
            files[root / "Scenes" / ("Level" + std::to_string(n) + ".json")] =
                puzzle::WriteLevel(layout).dump(1) + "\n";
            table += std::to_string(n) + "," + std::to_string(h.Required()) + "\n";
        } catch (const std::exception& e) {
            std::cerr << "harbour_make_levels: " << e.what() << "\n";
            return 2;
        }
    }
    files[root / "Configuration" / "LevelData.csv"] = table;
    if (status) return status;
    for (const auto& [path, text] : files) {
        if (check) {
            if (Read(path) != text) {
                std::cerr << "harbour_make_levels: " << path.string() << " is not what "
                          << campaign.filename().string()
                          << " makes; run build/harbour_make_levels\n";
                status = 1;
            }
            continue;
        }
        std::ofstream out(path);
        out << text;
        if (!out) {
            std::cerr << "harbour_make_levels: " << path.string() << " cannot be written\n";
            return 1;
        }
    }
    if (!check) std::cout << files.size() << " files written\n";
    return status;
}
