#pragma once
// Extensions: delayed actions on a component's timeline, and in-place replacement in lists.
//
// A game-time delay waits on the clock that the time scale slows or stops, and never fires in
// the frame in which it was started, even for 0 s. A real-time delay checks the real clock once
// at the start and then once per frame, so with 0 s or less it fires inside the starting call.
// Both belong to the component that started them: they stop, without firing, when its object
// is deactivated or destroyed.
#include <cstddef>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Errors.h"
#include "engine/Routine.h"
#include "framework/Action.h"

// The lazy sequence that Extensions::Replace returns: it reads its source as it is walked.
// Written out rather than as a standard range view, which clang 14 cannot compile over the
// standard library of g++ 12.
template <class R, class T>
class ReplacedSequence {
    using Inner = decltype(std::begin(std::declval<const R&>()));

  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = T;
        using pointer = void;

        iterator() = default;
        iterator(Inner at, const ReplacedSequence* sequence) : at_(at), sequence_(sequence) {}
        T operator*() const {
            return *at_ == sequence_->oldValue_ ? sequence_->newValue_ : static_cast<T>(*at_);
        }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

      private:
        Inner at_{};
        const ReplacedSequence* sequence_ = nullptr;
    };

    ReplacedSequence(const R* source, T oldValue, T newValue)
        : source_(source), oldValue_(std::move(oldValue)), newValue_(std::move(newValue)) {}
    iterator begin() const { return iterator(std::begin(*source_), this); }
    iterator end() const { return iterator(std::end(*source_), this); }

  private:
    const R* source_;
    T oldValue_;
    T newValue_;
};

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
    template <class R,
              class T = std::remove_cvref_t<decltype(*std::begin(std::declval<const R&>()))>>
    static ReplacedSequence<R, T> Replace(const R* source, const std::type_identity_t<T>& oldValue,
                                          const std::type_identity_t<T>& newValue) {
        if (!source) throw engine::ArgumentNullException("source");
        return ReplacedSequence<R, T>(source, T(oldValue), T(newValue));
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
