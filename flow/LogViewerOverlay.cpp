#include "flow/LogViewerOverlay.h"

HARBOUR_COMPONENT(LogViewerOverlay) {
    r.Field("maxLines", &LogViewerOverlay::maxLines);
}

void LogViewerOverlay::OnEnable() {
    if (sink_) return;
    // The sink is removed when the overlay is switched off or destroyed; removing it waits for a
    // line being written, so the sink never runs on a gone overlay.
    sink_ = engine::Logger::AddSink([this](const engine::LogLine& line) { Keep(line); });
}

void LogViewerOverlay::OnDisable() {
    if (sink_) engine::Logger::RemoveSink(sink_);
    sink_ = 0;
}

void LogViewerOverlay::OnDestroy() {
    OnDisable();
}

std::vector<engine::LogLine> LogViewerOverlay::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::size_t LogViewerOverlay::LineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void LogViewerOverlay::Keep(const engine::LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    const std::size_t limit = maxLines > 0 ? static_cast<std::size_t>(maxLines) : 0;
    while (lines_.size() > limit) lines_.pop_front();
}
