#pragma once
// Threads: whether this build can start threads of its own. The web build runs without them
// (shared-memory threads in a browser need cross-origin isolation headers from every host that
// serves the page), so work that a native build hands to a worker thread runs from the frame
// there instead: see sdk/AnalyticsStandIn.h for the one such piece of work.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
