/*
 * Joins a severity prefix and the message into a new string and passes it to the engine logger's
 * matching level.
 */
#include "framework/Log.h"

#include <string>

#include "engine/Logger.h"

void Log::Info(std::string_view message) { engine::Logger::Info("Info : " + std::string(message)); }
void Log::Warning(std::string_view message) { engine::Logger::Warning("Warning : " + std::string(message)); }
void Log::Error(std::string_view message) { engine::Logger::Error("Error : " + std::string(message)); }
