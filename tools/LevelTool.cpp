/*
 * Turns a tool's command line into levels and options, and runs the tool's own work on one level
 * after another. RunLevelTool first sorts the arguments into options and level names, then
 * resolves a name to a file, opens a headless run, fills in the required exits and hands the
 * LevelTarget to the callback. The callback can read the level as a model or load it into the
 * engine through that target. The worst result becomes the exit status.
 */
#include "tools/LevelTool.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "engine/Assets.h"
#include "engine/SceneManager.h"
#include "tools/LevelRun.h"
#include "tools/LevelSolver.h"
#include "tools/LiveHarbour.h"

namespace tools {

std::filesystem::path ContentFolder(const std::string& dir) {
    return dir.empty() ? std::filesystem::path(HARBOUR_CONTENT_DIR) : std::filesystem::path(dir);
}

LevelTarget ResolveLevel(const std::string& arg, const std::filesystem::path& content) {
    LevelTarget t;
    t.content = content;
    const std::filesystem::path asScene = content / "Scenes" / (arg + ".json");
    // With neither a slash nor ".json" the argument is a level name, so "Level3" means
    // Scenes/Level3.json in the content folder.
    if (arg.find('/') == std::string::npos && arg.find(".json") == std::string::npos) {
        if (!std::filesystem::exists(asScene))
            throw std::runtime_error("there is no level " + arg + " (no " + asScene.string() + ")");
        t.scene = arg;
        t.file = asScene;
        t.inContent = true;
    } else {
        t.file = arg;
        if (!std::filesystem::exists(t.file))
            throw std::runtime_error(arg + ": there is no such file");
        t.scene = t.file.stem().string();
        // A file inside the content's scenes is that scene.
        std::error_code ec;
        // Compares the files themselves, not their spelling, so a relative path still matches.
        // Taking ec makes a missing counterpart give false instead of an exception.
        t.inContent =
            std::filesystem::equivalent(t.file, content / "Scenes" / t.file.filename(), ec);
    }
    return t;
}

puzzle::LevelFile LevelTarget::Read() const {
    return puzzle::ReadLevelFile(file, content, required);
}

void LevelTarget::Load(const puzzle::LevelFile& level) const {
    if (inContent) {
        engine::SceneManager::LoadScene(scene);
        engine::Engine::Steps(2);
        return;
    }
    std::ifstream in(file);
    LoadLevelScene(scene, puzzle::Document::parse(in));
    (void)level;
}

int ParseCount(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(text, &used);
    } catch (const std::exception&) {
        // A failed parse joins the check below: "12x" stops at 2 of 3 characters, "abc" at 0 of 3.
        // Empty text would match 0 of 0, hence the separate test.
        used = 0;
    }
    if (used != text.size() || text.empty())
        throw std::invalid_argument(option + " takes a whole number, not '" + text + "'");
    return v;
}

int RunLevelTool(int argc, char** argv, const ToolSpec& spec,
                 const std::function<int(const LevelTarget&)>& perLevel) {
    std::string content;
    std::vector<std::string> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: " << spec.usage;
            return 0;
        }
        if (a == "--content" || spec.values.count(a)) {
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash.
            if (i + 1 >= argc) {
                std::cerr << spec.name << ": " << a << " takes a value\n";
                return 2;
            }
            *(a == "--content" ? &content : spec.values.at(a)) = argv[++i];
        } else if (spec.flags.count(a)) {
            *spec.flags.at(a) = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << spec.name << ": unknown option " << a << " (--help lists them)\n";
            return 2;
        } else {
            levels.push_back(a);
        }
    }
    if (levels.empty()) levels = GameLevels();
    const std::filesystem::path folder = ContentFolder(content);
    int status = 0;
    for (const std::string& arg : levels) {
        try {
            LevelTarget t = ResolveLevel(arg, folder);
            // Lives until the end of this pass, so the callback works inside it and the next level
            // gets a new one.
            LevelRun run(folder.string());
            if (auto n = LevelNumberOf(t.scene); n && t.inContent)
                if (auto r = RequiredExits(*n)) t.required = *r;
            const int s = perLevel(t);
            // Keeps the highest status, so a later 0 does not hide an earlier 1.
            if (s > status) status = s;
        } catch (const std::invalid_argument& e) {
            // Must come before the std::exception handler, its base class. A bad argument ends the
            // whole run; other failures are noted and the next level still gets its turn.
            std::cerr << spec.name << ": " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            std::cerr << spec.name << ": " << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace tools
