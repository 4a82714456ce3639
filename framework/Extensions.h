#pragma once
// Extensions: delayed actions on a component's timeline, and in-place replacement in lists.
//
// A game-time delay waits on the clock that the time scale slows or stops, and never fires in
// the frame in which it was started, even for 0 s. A real-time delay checks the real clock once
// at the start and then once per frame, so with 0 s or less it fires inside the starting call.
// Both belong to the component that started them: they stop, without firing, when its object
// is deactivated or destroyed.
#include <functional>
#include <ranges>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Errors.h"
#include "engine/Routine.h"
#include "framework/Action.h"

class Extensions {
  public:
    using Action = ::Action;

    static engine::RoutineHandle StartDelayMethod(engine::Component& component, float time,
                                                  Action callback);
    static engine::Routine Delay(float time, Action callback);
    static engine::RoutineHandle StartDelayMethodRealTime(engine::Component& component, float time,
                                                          Action callback);
    static engine::Routine DelayReal(float time, Action callback);

    // A lazy sequence of `source` with every element equal to oldValue read as newValue.
    // `source` must outlive the sequence. The element type comes from the source alone, so
    // `Replace(&names, "a", "c")` over strings reads as strings.
    template <std::ranges::input_range R, class T = std::ranges::range_value_t<R>>
    static auto Replace(const R* source, const std::type_identity_t<T>& oldValue,
                        const std::type_identity_t<T>& newValue) {
        if (!source) throw engine::ArgumentNullException("source");
        return *source | std::views::transform(
                             [oldValue = T(oldValue), newValue = T(newValue)](const auto& v) {
                                 return v == oldValue ? newValue : static_cast<T>(v);
                             });
    }

    // Overwrites the first element equal to oldValue; its index, or -1.
    template <class T>
    static int Replace(std::vector<T>* source, const std::type_identity_t<T>& oldValue,
                       const std::type_identity_t<T>& newValue) {
        if (!source) throw engine::ArgumentNullException("source");
        for (std::size_t i = 0; i < source->size(); ++i) {
            if ((*source)[i] == oldValue) {
                (*source)[i] = newValue;
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Overwrites every element equal to oldValue.
    template <class T>
    static void ReplaceAll(std::vector<T>* source, const std::type_identity_t<T>& oldValue,
                           const std::type_identity_t<T>& newValue) {
        if (!source) throw engine::ArgumentNullException("source");
        if (oldValue == newValue) return;
        for (auto& v : *source)
            if (v == oldValue) v = newValue;
    }
};
