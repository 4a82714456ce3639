#pragma once
// LogViewerOverlay: the in-game log viewer. While its object is active it keeps the most recent
// engine log lines (every level), oldest first, for an overlay to show; switched off it stops
// listening and keeps what it holds. The game manager's asset carries one
// on an inactive object, and SetCheat switches it on.
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/Component.h"
#include "engine/Logger.h"

class LogViewerOverlay : public engine::Component {
  public:
    // ---- settings
    int maxLines = 200;  // lines kept; older ones are dropped first

    std::vector<engine::LogLine> Lines() const;
    std::size_t LineCount() const;
    bool IsListening() const { return sink_ != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Keep(const engine::LogLine& line);

    mutable std::mutex mutex_;  // lines may be written from the analytics worker thread
    std::deque<engine::LogLine> lines_;
    int sink_ = 0;
};
