#pragma once
// WebStorage: the Storage contract over the browser's localStorage. Each file is one key
// ("harbour:prefs.json"); setting a key replaces its whole value in one step, so a write is
// atomic per file, and the browser keeps it when the page goes. The bytes are kept one to a
// character, so any bytes read back as they were written. A full store (the browser's quota) or
// a browser that refuses the page storage fails the write with a reason that names the file; the
// file keeps what it held.
#include <string>

#include "engine/Storage.h"

namespace harbour {

class WebStorage : public engine::Storage {
  public:
    engine::StorageResult Write(std::string_view name, std::string_view bytes) override;
    engine::StorageRead Read(std::string_view name) override;
    engine::StorageResult Remove(std::string_view name) override;
    std::string Where(std::string_view name) const override;
};

}  // namespace harbour
