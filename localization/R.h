#pragma once
// R: text accessors for code. Each R::localize accessor asks the catalogue, on every read, for the
// key of its own name in the category "localize" in the current language ("" when missing).
#include <string>

namespace Velkor::Localization {

class R {
  public:
    R() = delete;

    class localize {
      public:
        localize() = delete;
        static std::string play();
        static std::string store();
        static std::string no_ads();
        static std::string battle();
        static std::string library();
        static std::string artifact();
    };
};

}  // namespace Velkor::Localization
