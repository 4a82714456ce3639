#pragma once
// TrackingReadiness: whether the analytics layer is ready, shared between the bootstrap, its
// event wrappers and the dependency check's continuation (which runs on the service's worker
// thread).
//
// The hand-over: an event passes the gate (sent if ready, else cached) while `handOver` is held,
// and the continuation marks the layer ready and sends the cache while holding it too. So an event
// logged during the hand-over waits for it and is then sent directly, after every cached event;
// none is lost, none is sent twice, and the cache is never read while it grows. The lock is held
// only for the one-time sending of the cache and for single appends or sends afterwards.
#include <atomic>
#include <mutex>

struct TrackingReadiness {
    std::mutex handOver;
    std::atomic<bool> ready{false};
};
