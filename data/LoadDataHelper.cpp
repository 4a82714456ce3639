/*
 * Reads whole files and makes directories for a component that keeps no state between calls. Both
 * methods use error-code overloads of the file-system queries, so the query itself doesn't throw.
 */
#include "data/LoadDataHelper.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Errors.h"

HARBOUR_COMPONENT(LoadDataHelper) {}

std::string LoadDataHelper::ReadDataText(const std::string& pathFile) {
    std::error_code ec;
    // Tested first because some platforms let a stream open a directory and fail only on reading.
    if (std::filesystem::is_directory(pathFile, ec))
        throw engine::InvalidOperationException("LoadDataHelper: cannot read '" + pathFile +
                                                "': it is a directory");
    std::ifstream in(pathFile, std::ios::binary);
    if (!in)
        throw engine::InvalidOperationException("LoadDataHelper: cannot open '" + pathFile +
                                                "': " + std::strerror(errno));
    std::ostringstream text;
    // An empty file sets failbit on `text` alone, and the result is an empty string.
    text << in.rdbuf();
    if (in.bad())
        throw engine::InvalidOperationException("LoadDataHelper: cannot read '" + pathFile + "'");
    return text.str();
}

void LoadDataHelper::CreateDirectory(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return;
    std::filesystem::create_directories(path, ec);
    // `ec` decides, since the returned bool is also false for a directory that already exists.
    if (ec)
        throw engine::InvalidOperationException("LoadDataHelper: cannot create directory '" + path +
                                                "': " + ec.message());
}
