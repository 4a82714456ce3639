#pragma once
// Log: prefixed lines on the engine log ("Info : ", "Warning : ", "Error : ").
#include <string_view>

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An absent message writes the prefix alone.
    static void Info(const char* message) { Info(std::string_view(message ? message : "")); }
    static void Warning(const char* message) { Warning(std::string_view(message ? message : "")); }
    static void Error(const char* message) { Error(std::string_view(message ? message : "")); }
};
