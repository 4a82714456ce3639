#pragma once
// Object: the base of everything that can be referenced across frames (scene objects and
// components). Each object owns one slot of a process-wide handle table; a Ref<T> stores the
// slot and the object's instance id, so a destroyed target reads as absent and a reused slot
// is never mistaken for the old object. Instance ids are never reused within a process.
#include <cstdint>
#include <string>

namespace engine {

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // The engine's instance identity: unique among all objects ever made in this process.
    std::uint64_t GetInstanceID() const { return id_; }
    std::uint32_t HandleSlot() const { return slot_; }

    // Resolves a handle; null when the object has been destroyed.
    static Object* Lookup(std::uint32_t slot, std::uint64_t id);

  protected:
    Object();

  private:
    std::uint64_t id_;
    std::uint32_t slot_;
};

}  // namespace engine
