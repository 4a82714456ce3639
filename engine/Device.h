#pragma once
// What the device tells the game about itself: its language, whether the network can be reached
// and whether the game runs inside the desktop editor. The platform supplies the values; the
// headless platform lets tests set them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device languages. The single languages in alphabetical order take 0 to 39, then the two
// written forms of Chinese and Unknown. Stored settings name a language by these spellings.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// The spelling of a device language ("ChineseSimplified"); "Unknown" for values outside the list.
std::string_view SystemLanguageName(SystemLanguage language);
// A device language by its spelling or by its decimal value ("French" or "14"); none otherwise.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text);

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct DeviceInfo {
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool isEditor = false;
    std::string model = "headless";
};

// The current run's device, as its platform reports it.
class Device {
  public:
    static SystemLanguage Language();
    static NetworkReachability InternetReachability();
    static bool IsEditor();
    static DeviceInfo&
    Info();  // the platform's record; tests change it through the headless platform
};

}  // namespace engine
