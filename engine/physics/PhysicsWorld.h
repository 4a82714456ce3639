#pragma once
// PhysicsWorld: the trigger physics of one run (Physics.h says what it promises). Internal: game
// code goes through Physics and the collider components.
//
// Data
// - Proxies: one slot per switched-on volume, with a free list; what each step reads of a volume
//   sits in parallel arrays by slot (its collider and transform, its world shape, its bounds, its
//   body), so the read of every placement walks memory in order. A slot keeps the transform's
//   change mark and the volume's own settings that its world shape was made from, so a volume
//   that did not move costs two compares, and no placement is read or composed for it.
// - The grid (SpatialGrid.h) holds volumes in one of three places: the resting table (volumes
//   that have stayed put, packed by cell and rebuilt only now and then), the moving tier (volumes
//   that moved lately, packed by cell anew every step, in cell order) or the short list of big
//   volumes. A resting volume that moves is withdrawn from its table and joins the tier; volumes
//   in the tier that stay put go back to rest in bulk, when enough of them have gathered (or
//   enough withdrawn entries) to pay for building the resting table again.
// - Movers search in cell order, so the cells and the bounds they read lie close together in
//   memory from one mover to the next.
// - Contacts: touching pairs in a hash set (ContactTable.h); a step that sees a pair again marks
//   it, and one pass over the set ends the pairs with a mover on one side that were not seen.
// - A volume that leaves is marked and its slot is freed, with its contacts, at the next step (so
//   a slot is never reused while notices about its old volume may still be queued).
// - Events of a step are gathered first, sorted by the two volumes' instance ids, and delivered
//   after the step's bookkeeping is complete, so notices that switch volumes on or off never
//   disturb the step itself; each delivery checks again that both volumes are still in.
#include <cstdint>
#include <vector>

#include "engine/physics/ContactTable.h"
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
    // What the read of placements needs, by slot.
    struct Proxy {
        Collider* collider = nullptr;  // valid while the slot's id is set: a volume leaves before
                                       // it dies
        const Transform* transform = nullptr;  // its object's, for the same time
        // What the world shape was made from: the transform's change mark (Transform.h), and the
        // volume's own centre and extent, compared at every step.
        std::uint64_t mark = 0;
        struct Settings {
            Vector3 center, extent;
        } settings;
        bool joined = false;  // has been through a step
    };
    // As comparing every float with ==, three at a time.
    static bool Same(const Proxy::Settings& a, const Proxy::Settings& b) {
        static_assert(sizeof(Proxy::Settings) == 6 * sizeof(float));
        return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
               a.extent.x == b.extent.x && a.extent.y == b.extent.y && a.extent.z == b.extent.z;
    }
    enum class Where : std::uint8_t { None, Resting, Tier, Big };
    // Where a volume is in the grid, by slot.
    struct GridPlace {
        CellRange cells;  // as last placed (a resting volume's cells in the resting table)
        Where where = Where::None;
        std::int32_t tierAt = -1;  // its index in tier_ while in the tier
    };
    static constexpr std::uint8_t kMoved = 1;    // moved or joined in this step
    static constexpr std::uint8_t kLeaving = 2;  // has left; the slot is freed at the next step
    // A pair for the notices, the older volume first.
    struct Pair {
        std::int32_t a, b;
        std::uint64_t idA, idB;
    };
    // A tier volume as the step's search reads it, in the order of its first cell's slot (on a
    // large grid, of runs of slots along a row): its cells, and its entry (with CellEntry::kMoved
    // if it moved in the step).
    struct Mover {
        CellRange cells;
        CellEntry entry;
    };

    // The step's phases.
    void ReadPlacements();
    void PlaceMovers();
    void FindPairs();
    void EndUnseenPairs();
    void DeliverNotices();

    // Membership and the grid.
    void Drop(std::int32_t proxy);
    void FreeLeavers();
    void Place(std::int32_t proxy);
    void Leave(std::int32_t proxy);
    void JoinTier(std::int32_t proxy);
    void LeaveTier(std::int32_t proxy);
    bool Retune();
    void Settle();
    void BuildRestingTable();
    void BuildMovingTable();
    void SortTier();

    // Pairs.
    void Query(const Mover& mover);
    void QueryBig(std::int32_t proxy);
    void Overlapping(const CellEntry& me, const CellEntry& other);
    void Seen(std::uint64_t pair);
    void TouchFound();
    void Name(const std::vector<std::uint64_t>& keys, std::vector<Pair>& pairs, bool ending);
    Collider* Live(std::int32_t proxy, std::uint64_t id) const;
    void DeliverAll(const std::vector<Pair>& pairs, bool enter);
    void Deliver(const Pair& pair, bool enter);
    static void Notify(Collider& self, Collider& other, bool enter);

    std::vector<Proxy> proxies_;
    std::vector<std::uint64_t> ids_;     // by slot: the collider's instance id; 0 marks a free slot
    std::vector<WorldShape> shapes_;     // by slot
    std::vector<CellEntry> entries_;     // by slot: bounds and flags as the pair search reads them
    std::vector<std::uint64_t> bodies_;  // by slot: the body's instance id; 0: a body of its own
    std::vector<GridPlace> places_;      // by slot
    std::vector<std::uint8_t> flags_;    // by slot: kMoved, kLeaving
    std::vector<std::int32_t> freeProxies_;
    std::vector<std::int32_t> leaving_;
    std::vector<std::int32_t> movers_;
    std::vector<std::int32_t> tier_;
    std::vector<std::int32_t> bigs_;
    std::vector<Mover> order_, scratch_;
    std::vector<std::uint32_t> buckets_;    // the sort's counts
    std::vector<std::uint64_t> smallKeys_;  // a small tier's sort keys
    // Pairs found overlapping are gathered while the contact table has at least 2^17 slots (a
    // MiB of keys, more than a core's own cache).
    static constexpr unsigned kSortedTouchBits = 17;
    std::vector<std::uint64_t> found_, foundScratch_;
    ContactTable contacts_;
    std::vector<std::uint64_t> begun_, ended_;  // pairs that began or ended in the step
    std::vector<Pair> begins_, ends_;           // the same, named for the notices
    SpatialGrid grid_;
    CellTable resting_, moving_;
    std::size_t restingCount_ = 0;  // volumes in the resting table
    std::size_t withdrawn_ = 0;     // entries of the resting table marked gone since it was built
    std::size_t joined_ = 0;        // volumes that have been through a step
    std::size_t tunedFor_ = 0;      // joined volumes when the cell size was last chosen
    float fixedCell_ = 0;
    int live_ = 0;
    bool bodiesChanged_ = false;
    bool stepping_ = false;
};

}  // namespace engine
