#pragma once
// PhysicsWorld: the trigger physics of one run (Physics.h says what it promises). Internal: game
// code goes through Physics and the collider components.
//
// Data
// - Proxies: one entry per switched-on volume, in a slot array with a free list. An entry keeps
//   the placement its world shape was made from, so an unmoved volume costs a compare.
// - Contacts: touching pairs in a pool; each proxy lists its own with the other side of each (a
//   handful), so a pair is found by a short scan of the shorter list and a proxy's pairs end
//   with it.
// - The pair search reads a compact copy of every proxy's bounds (Hot), so walking a cell's
//   members stays within a few cache lines.
// - Events of a step are gathered first, sorted by the two volumes' instance ids, and delivered
//   after the step's bookkeeping is complete, so notices that switch volumes on or off never
//   disturb the step itself; each delivery checks again that both volumes are still in.
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SpatialGrid.h"

namespace engine {

class PhysicsWorld {
  public:
    // The current run's physics, made on first use; Current() is null when there is none.
    static PhysicsWorld& Get();
    static PhysicsWorld* Current();
    static PhysicsBody* FindBody(const Collider& collider);

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void BodiesChanged() { bodiesChanged_ = true; }

    void Step();
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) const;
    bool Touching(const Collider& a, const Collider& b) const;
    void SetCellSize(float worldUnits) { fixedCell_ = worldUnits; }

    PhysicsStepStats stats;

  private:
    struct Proxy {
        Collider* collider = nullptr;  // valid while `id` is set: a volume leaves before it dies
        std::uint64_t id = 0;          // the collider's instance id; 0 marks a free slot
        std::uint64_t body = 0;        // the body's instance id; 0: a body of its own
        Pose pose;                     // what `shape` was made from
        Vector3 center, extent;
        WorldShape shape;
        CellRange cells;
        bool joined = false;  // has been through a step
        bool placed = false;  // in the grid or on the big list
        bool big = false;
        struct Link {
            std::int32_t contact, other;
        };
        std::vector<Link> contacts;  // this volume's pairs, with the other side of each
    };
    // What the pair search reads of every candidate, side by side in memory: its bounds, its body
    // and whether its bounds are its shape.
    struct Hot {
        float lox = 0, loz = 0, hix = -1, hiz = -1, loy = 0, hiy = -1;
        std::uint64_t body = 0;
        bool moved = false;  // during a step: moved or joined
        bool placed = false;
        bool exact = false;      // an aligned box: overlapping bounds are overlapping shapes
        std::int32_t links = 0;  // the proxy's contact count
    };
    struct Contact {
        std::int32_t a = -1, b = -1;  // proxies; `a` is the older volume
        std::uint32_t stamp = 0;      // the last step that saw the pair overlap
        std::uint64_t serial = 0;     // 0: a free entry
    };
    struct Begin {
        std::int32_t contact;
        std::uint64_t serial, idA, idB;
    };
    struct End {
        std::int32_t a, b;
        std::uint64_t idA, idB;
    };

    void Drop(std::int32_t proxy);
    void Place(std::int32_t proxy);
    void Unplace(std::int32_t proxy);
    bool Retune();
    void Query(std::int32_t proxy);
    void Consider(std::int32_t p, std::int32_t q);
    void Overlapping(std::int32_t p, std::int32_t q);
    void TouchPair(std::int32_t p, std::int32_t q);
    void RemoveContact(std::int32_t contact);
    Collider* Live(std::int32_t proxy, std::uint64_t id) const;
    void Deliver(std::int32_t a, std::uint64_t idA, std::int32_t b, std::uint64_t idB, bool enter);
    static void Notify(Collider& self, Collider& other, bool enter);

    std::vector<Proxy> proxies_;
    std::vector<Hot> hot_;  // by proxy
    std::vector<std::int32_t> freeProxies_;
    std::vector<Contact> contacts_;
    std::vector<std::int32_t> freeContacts_;
    std::vector<std::int32_t> bigs_;
    std::vector<std::int32_t> moved_;
    std::vector<Begin> begins_;
    std::vector<End> ends_;
    SpatialGrid grid_;
    std::size_t tunedFor_ = 0;  // joined volumes when the cell size was last chosen
    float fixedCell_ = 0;
    std::uint32_t stamp_ = 0;
    std::uint64_t nextSerial_ = 1;
    int live_ = 0;
    bool bodiesChanged_ = false;
    bool stepping_ = false;
};

}  // namespace engine
