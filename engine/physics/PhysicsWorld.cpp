#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "engine/CallHook.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {

std::unique_ptr<PhysicsWorld>& Slot() {
    return RunState<std::unique_ptr<PhysicsWorld>>();
}

// Sorts `items` by key(item), a number below 2^bits, keeping the order of equal keys: a radix
// sort in one pass for up to 12 bits, else in passes of at most 11.
template <class T, class Key>
void RadixSort(std::vector<T>& items, std::vector<T>& scratch, std::vector<std::uint32_t>& count,
               unsigned bits, Key key) {
    const unsigned passes = bits <= 12 ? 1 : (bits + 10) / 11;
    const unsigned digit = (bits + passes - 1) / passes;
    const std::uint32_t mask = (1u << digit) - 1;
    scratch.resize(items.size());
    for (unsigned shift = 0; shift < bits; shift += digit) {
        count.assign(std::size_t{1} << digit, 0);
        for (const T& t : items) ++count[(key(t) >> shift) & mask];
        std::uint32_t at = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = at;
            at += n;
        }
        for (const T& t : items) scratch[count[(key(t) >> shift) & mask]++] = t;
        items.swap(scratch);
    }
}

// Asks the memory for the cache lines of an object ahead of reading it.
void Prefetch(const void* p, int lines) {
    for (int k = 0; k < lines; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // A reference to the stored pointer itself, so the assignment below installs the world for
    // later callers too.
    auto& w = Slot();
    if (!w) w = std::make_unique<PhysicsWorld>();
    return *w;
}

PhysicsWorld* PhysicsWorld::Current() {
    return Slot().get();
}

PhysicsBody* PhysicsWorld::FindBody(const Collider& collider) {
    // Starts at the collider's own object and climbs, so the nearest body wins; one that is
    // switched off is passed over for the next one up.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent())
        for (auto& c : t->Owner().Components())
            if (auto* b = dynamic_cast<PhysicsBody*>(c.get()); b && b->IsActiveAndEnabled())
                return b;
    return nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step() {
    if (stepping_) {
        Logger::Warning("Physics: a step was asked for inside a trigger notice; refused");
        return;
    }
    stepping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};

    stats = {};
    movers_.clear();
    begun_.clear();
    ended_.clear();
    begins_.clear();
    ends_.clear();

    ReadPlacements();  // 1. every volume's placement; volumes being destroyed leave silently
    PlaceMovers();     // 2. the grid follows the movers
    FindPairs();       // 3. movers find their pairs
    EndUnseenPairs();  // 4. pairs with a mover that were not seen again end
    stats.volumes = live_;
    stats.moved = static_cast<int>(movers_.size());
    stats.contacts = static_cast<int>(contacts_.Size());
    stats.begins = static_cast<int>(begins_.size());
    stats.ends = static_cast<int>(ends_.size());
    DeliverNotices();  // 5. exits, then enters, each in the order of the volumes' creation
}

// Reads every volume's change mark and settings, and remakes the world shape of those that moved
// or joined, which become the step's movers. Volumes being destroyed leave silently; slots left
// since the last step are freed, with their contacts.
void PhysicsWorld::ReadPlacements() {
    const bool all = bodiesChanged_;
    bodiesChanged_ = false;
    for (std::size_t n = 0; n < proxies_.size(); ++n) {
        if (!ids_[n]) continue;
        Proxy& p = proxies_[n];
        const auto index = static_cast<std::int32_t>(n);
        Collider& c = *p.collider;
        if (c.IsDestroying()) {
            Drop(index);
            continue;
        }
        const bool fresh = !p.joined || all;
        if (fresh) {
            PhysicsBody* body = FindBody(c);
            bodies_[n] = body ? body->GetInstanceID() : 0;
        }
        const Transform& t = *p.transform;
        const std::uint64_t mark = t.ChangeMark();
        const Proxy::Settings settings{c.center, c.LocalExtent()};
        if (!fresh && mark == p.mark && Same(settings, p.settings)) continue;
        // The world values are composed as they are read, so that the transform's next change
        // (or its parents') moves its mark on again.
        const Pose pose =
            t.Parent() ? Pose::Of(t) : Pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        t.Compose();
        p.mark = mark;
        p.settings = settings;
        WorldShape shape = c.ShapeAt(pose);
        if (!fresh && shape.SameAs(shapes_[n])) continue;
        shapes_[n] = shape;
        if (!p.joined) {
            p.joined = true;
            ++joined_;
        }
        std::uint32_t flags = 0;
        if (shape.kind == WorldShape::Kind::Box && shape.aligned) flags |= CellEntry::kExact;
        if (bodies_[n]) flags |= CellEntry::kHasBody;
        entries_[n] = {shape.lo.x, shape.lo.z, shape.hi.x, shape.hi.z,
                       shape.lo.y, shape.hi.y, index,      flags};
        flags_[n] |= kMoved;
        movers_.push_back(index);
    }
    FreeLeavers();
}

// The grid follows the movers: laid out again when the cell size changes, else each mover takes
// its place (a resting one joins the tier); the tier comes to rest when enough of it stayed put,
// and is packed by cell for the search.
void PhysicsWorld::PlaceMovers() {
    if (movers_.empty()) {
        order_.clear();
        return;
    }
    if (!Retune()) {
        for (std::int32_t i : movers_) Place(i);
        std::size_t still = 0;
        for (std::int32_t i : tier_)
            if (!(flags_[static_cast<std::size_t>(i)] & kMoved)) ++still;
        constexpr std::size_t kAtLeast = 64;
        if (still > restingCount_ / 8 + kAtLeast || withdrawn_ > restingCount_ / 4 + kAtLeast)
            Settle();
    }
    BuildMovingTable();
}

// Movers find their pairs, in cell order; then the big ones that moved.
void PhysicsWorld::FindPairs() {
    for (const Mover& m : order_)
        if (m.entry.flags & CellEntry::kMoved) Query(m);
    for (std::int32_t i : bigs_)
        if (flags_[static_cast<std::size_t>(i)] & kMoved) QueryBig(i);
    TouchFound();
}

// Pairs with a mover on one side that the search did not see again end. A pair whose volumes
// now belong to one body ends without notices.
void PhysicsWorld::EndUnseenPairs() {
    if (movers_.empty()) return;
    contacts_.RemoveIf([this](std::uint64_t pair, bool seen) {
        if (seen) return false;
        if (!((flags_[static_cast<std::size_t>(ContactTable::First(pair))] |
               flags_[static_cast<std::size_t>(ContactTable::Second(pair))]) &
              kMoved))
            return false;
        ended_.push_back(pair);
        return true;
    });
    contacts_.ClearSeen();
    Name(begun_, begins_, false);
    Name(ended_, ends_, true);
    for (std::int32_t i : movers_) flags_[static_cast<std::size_t>(i)] &= ~kMoved;
}

// Exits, then enters, each in the order of the volumes' creation.
void PhysicsWorld::DeliverNotices() {
    if (ends_.empty() && begins_.empty()) return;
    const auto older = [](const Pair& x, const Pair& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    };
    std::sort(ends_.begin(), ends_.end(), older);
    std::sort(begins_.begin(), begins_.end(), older);
    // Notices may switch volumes on or off: work from copies. A slot that a notice empties is not
    // given to another volume before the next step, so Live() tells whether a pair still stands.
    std::vector<Pair> ends, begins;
    ends.swap(ends_);
    begins.swap(begins_);
    DeliverAll(ends, false);
    DeliverAll(begins, true);
    ends.clear();
    begins.clear();
    ends_.swap(ends);
    begins_.swap(begins);
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Register(Collider& collider) {
    if (collider.proxy_ >= 0) return;
    // Many volumes switched off and on between steps: free their old slots now.
    if (!stepping_ && leaving_.size() > 1024 && leaving_.size() > static_cast<std::size_t>(live_))
        FreeLeavers();
    std::int32_t slot;
    if (!freeProxies_.empty()) {
        slot = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        slot = static_cast<std::int32_t>(proxies_.size());
        proxies_.emplace_back();
        ids_.emplace_back();
        shapes_.emplace_back();
        entries_.emplace_back();
        bodies_.emplace_back();
        places_.emplace_back();
        flags_.emplace_back();
    }
    const auto n = static_cast<std::size_t>(slot);
    proxies_[n] = Proxy{};
    proxies_[n].collider = &collider;
    proxies_[n].transform = &collider.GetTransform();
    ids_[n] = collider.GetInstanceID();
    shapes_[n] = WorldShape{};
    entries_[n] = CellEntry{};
    bodies_[n] = 0;
    places_[n] = GridPlace{};
    flags_[n] = 0;
    collider.proxy_ = slot;
    ++live_;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.proxy_ < 0) return;
    Drop(collider.proxy_);
}

// Takes a volume out at once, with no notices; its slot and contacts go at the next step.
void PhysicsWorld::Drop(std::int32_t index) {
    const auto n = static_cast<std::size_t>(index);
    if (!ids_[n]) return;
    Proxy& p = proxies_[n];
    Leave(index);
    p.collider->proxy_ = -1;
    p.collider = nullptr;
    ids_[n] = 0;
    if (p.joined) --joined_;
    p.joined = false;
    flags_[n] = kLeaving;
    leaving_.push_back(index);
    --live_;
}

void PhysicsWorld::FreeLeavers() {
    if (leaving_.empty()) return;
    contacts_.RemoveIf([this](std::uint64_t pair, bool) {
        return ((flags_[static_cast<std::size_t>(ContactTable::First(pair))] |
                 flags_[static_cast<std::size_t>(ContactTable::Second(pair))]) &
                kLeaving) != 0;
    });
    for (std::int32_t i : leaving_) {
        flags_[static_cast<std::size_t>(i)] = 0;
        freeProxies_.push_back(i);
    }
    leaving_.clear();
}

// ---------------------------------------------------------------- the grid

// A mover takes its place: the big list, or the tier.
void PhysicsWorld::Place(std::int32_t index) {
    const CellEntry& e = entries_[static_cast<std::size_t>(index)];
    const CellRange r = grid_.RangeOf({e.lox, e.loy, e.loz}, {e.hix, e.hiy, e.hiz});
    const bool big = r.Count() > SpatialGrid::kMaxCells;
    auto& place = places_[static_cast<std::size_t>(index)];
    if (big ? place.where != Where::Big : place.where != Where::Tier) {
        Leave(index);
        if (big) {
            bigs_.push_back(index);
            place.where = Where::Big;
        } else {
            JoinTier(index);
        }
    }
    place.cells = r;
}

void PhysicsWorld::Leave(std::int32_t index) {
    auto& place = places_[static_cast<std::size_t>(index)];
    switch (place.where) {
        case Where::Resting:
            resting_.Withdraw(grid_, place.cells, index);
            --restingCount_;
            ++withdrawn_;
            break;
        case Where::Tier:
            LeaveTier(index);
            break;
        case Where::Big:
            bigs_.erase(std::find(bigs_.begin(), bigs_.end(), index));
            break;
        case Where::None:
            break;
    }
    place.where = Where::None;
}

void PhysicsWorld::JoinTier(std::int32_t index) {
    auto& place = places_[static_cast<std::size_t>(index)];
    place.where = Where::Tier;
    place.tierAt = static_cast<std::int32_t>(tier_.size());
    tier_.push_back(index);
}

void PhysicsWorld::LeaveTier(std::int32_t index) {
    auto& place = places_[static_cast<std::size_t>(index)];
    const std::int32_t last = tier_.back();
    tier_[static_cast<std::size_t>(place.tierAt)] = last;
    places_[static_cast<std::size_t>(last)].tierAt = place.tierAt;
    tier_.pop_back();
    place.tierAt = -1;
}

// Chooses the cell size from the volumes' sizes when their number has changed a lot, and lays the
// grid out again (movers in the tier, the rest at rest); answers whether it did.
bool PhysicsWorld::Retune() {
    float cell = fixedCell_;
    if (cell <= 0) {
        bool due =
            tunedFor_ == 0 ? joined_ > 0 : (joined_ >= 2 * tunedFor_ || joined_ * 4 < tunedFor_);
        if (!due) return false;
        std::vector<float> extents;
        extents.reserve(joined_);
        for (std::size_t i = 0; i < proxies_.size(); ++i)
            if (ids_[i] && proxies_[i].joined) {
                Vector3 e = shapes_[i].hi - shapes_[i].lo;
                extents.push_back(std::max({e.x, e.y, e.z}));
            }
        auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
        std::nth_element(extents.begin(), mid, extents.end());
        cell = 2 * *mid;
        if (!(cell >= 1e-3f)) cell = 1;
        cell = std::min(cell, 1e5f);
        tunedFor_ = joined_;
    } else if (grid_.CellSize() == cell && tunedFor_ != 0) {
        return false;
    } else {
        tunedFor_ = std::max<std::size_t>(joined_, 1);
    }
    grid_.Reset(cell);
    tier_.clear();
    bigs_.clear();
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        places_[i].where = Where::None;
        places_[i].tierAt = -1;
        if (!ids_[i] || !proxies_[i].joined) continue;
        const auto index = static_cast<std::int32_t>(i);
        if (flags_[i] & kMoved) {
            Place(index);
        } else {
            const CellEntry& e = entries_[i];
            places_[i].cells = grid_.RangeOf({e.lox, e.loy, e.loz}, {e.hix, e.hiy, e.hiz});
            if (places_[i].cells.Count() > SpatialGrid::kMaxCells) {
                bigs_.push_back(index);
                places_[i].where = Where::Big;
            } else {
                places_[i].where = Where::Resting;
            }
        }
    }
    BuildRestingTable();
    return true;
}

// Tier volumes that stayed put in this step come to rest.
void PhysicsWorld::Settle() {
    std::size_t kept = 0;
    for (std::int32_t i : tier_) {
        auto& place = places_[static_cast<std::size_t>(i)];
        if (flags_[static_cast<std::size_t>(i)] & kMoved) {
            place.tierAt = static_cast<std::int32_t>(kept);
            tier_[kept++] = i;
        } else {
            place.where = Where::Resting;
            place.tierAt = -1;
        }
    }
    tier_.resize(kept);
    BuildRestingTable();
}

// Lays the slots out for where the volumes are now and packs the resting ones.
void PhysicsWorld::BuildRestingTable() {
    CellRange span;
    std::size_t placed = 0;
    for (const GridPlace& place : places_) {
        if (place.where != Where::Resting && place.where != Where::Tier) continue;
        for (int k = 0; k < 2; ++k) {
            span.lo[k] = placed ? std::min(span.lo[k], place.cells.lo[k]) : place.cells.lo[k];
            span.hi[k] = placed ? std::max(span.hi[k], place.cells.hi[k]) : place.cells.hi[k];
        }
        ++placed;
    }
    grid_.Layout(span, placed);
    resting_.Begin(grid_.Slots());
    restingCount_ = 0;
    for (const GridPlace& place : places_)
        if (place.where == Where::Resting) {
            resting_.Count(grid_, place.cells);
            ++restingCount_;
        }
    resting_.Allot();
    for (std::size_t i = 0; i < places_.size(); ++i)
        if (places_[i].where == Where::Resting) resting_.Add(grid_, places_[i].cells, entries_[i]);
    withdrawn_ = 0;
}

// Packs the tier by cell, in the order of each volume's first cell.
void PhysicsWorld::BuildMovingTable() {
    SortTier();
    moving_.Begin(grid_.Slots());
    for (const Mover& m : order_) moving_.Count(grid_, m.cells);
    moving_.Allot();
    for (const Mover& m : order_) moving_.Add(grid_, m.cells, m.entry);
}

// order_: the tier in the order of each volume's first cell's slot, by a stable radix sort.
void PhysicsWorld::SortTier() {
    const auto moverOf = [this](std::size_t n) {
        Mover m{places_[n].cells, entries_[n]};
        if (flags_[n] & kMoved) m.entry.flags |= CellEntry::kMoved;
        return m;
    };
    // Runs of slots along a row, at most 4,096 of them, so that one pass sorts: within a run the
    // tables' memory is a few kilobytes, near enough.
    const unsigned bits = static_cast<unsigned>(std::countr_zero(grid_.Slots()));
    const unsigned run = bits > 12 ? bits - 12 : 0;
    const auto keyOf = [this, run](const CellRange& cells) {
        return grid_.Slot(cells.lo[0], cells.lo[1]) >> run;
    };
    if (tier_.size() < 256) {
        // A small tier sorts by key, then by volume: one number a volume (the key, the volume
        // with its sign bit flipped so that unsigned order is signed order, its place in the
        // tier), sorted, then the movers made in that order.
        smallKeys_.resize(tier_.size());
        for (std::size_t k = 0; k < tier_.size(); ++k) {
            const auto n = static_cast<std::size_t>(tier_[k]);
            const auto proxy = static_cast<std::uint32_t>(entries_[n].proxy) ^ 0x80000000u;
            smallKeys_[k] =
                (std::uint64_t{keyOf(places_[n].cells)} << 40) | (std::uint64_t{proxy} << 8) | k;
        }
        std::sort(smallKeys_.begin(), smallKeys_.end());
        order_.resize(tier_.size());
        for (std::size_t i = 0; i < smallKeys_.size(); ++i)
            order_[i] = moverOf(static_cast<std::size_t>(tier_[smallKeys_[i] & 0xff]));
        return;
    }
    order_.resize(tier_.size());
    for (std::size_t k = 0; k < tier_.size(); ++k)
        order_[k] = moverOf(static_cast<std::size_t>(tier_[k]));
    RadixSort(order_, scratch_, buckets_, bits - run,
              [&](const Mover& m) { return keyOf(m.cells); });
}

// ---------------------------------------------------------------- pairs

// A mover against the volumes in its cells, and against the big ones. A pair of movers is the
// lower slot's; a pair that shares several cells is taken in the one holding the corner where
// their bounds' overlap begins (the later of the two first cells along each axis).
void PhysicsWorld::Query(const Mover& mover) {
    const CellEntry me = mover.entry;  // a copy the compiler can keep in registers
    const std::int32_t index = me.proxy;
    const CellRange r = mover.cells;
    for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
        const std::uint32_t row = grid_.Row(z);
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
            // Along an axis where this is the mover's first cell, it is the pair's too.
            const bool firstX = x == r.lo[0], firstZ = z == r.lo[1];
            const auto corner = [&](const CellEntry& e) {
                return (firstX || grid_.CellOf(e.lox) == x) && (firstZ || grid_.CellOf(e.loz) == z);
            };
            const std::uint32_t s = row | grid_.Column(x);
            for (const CellEntry *e = resting_.SlotBegin(s), *end = resting_.SlotEnd(s); e != end;
                 ++e) {
                if (me.Apart(*e) || e->proxy < 0 || !corner(*e)) continue;
                Overlapping(me, *e);
            }
            for (const CellEntry *e = moving_.SlotBegin(s), *end = moving_.SlotEnd(s); e != end;
                 ++e) {
                if (me.Apart(*e) || e->proxy == index) continue;
                if ((e->flags & CellEntry::kMoved) && e->proxy < index) continue;
                if (!corner(*e)) continue;
                Overlapping(me, *e);
            }
        }
    }
    for (std::int32_t j : bigs_) {
        if ((flags_[static_cast<std::size_t>(j)] & kMoved) && j < index) continue;
        const CellEntry& e = entries_[static_cast<std::size_t>(j)];
        if (!me.Apart(e)) Overlapping(me, e);
    }
}

// A big mover against every placed volume.
void PhysicsWorld::QueryBig(std::int32_t index) {
    const CellEntry me = entries_[static_cast<std::size_t>(index)];
    for (std::size_t n = 0; n < proxies_.size(); ++n) {
        const auto j = static_cast<std::int32_t>(n);
        if (j == index || places_[n].where == Where::None) continue;
        if ((flags_[n] & kMoved) && j < index) continue;
        if (!me.Apart(entries_[n])) Overlapping(me, entries_[n]);
    }
}

// Two volumes whose bounds overlap: unless they are one body, tested exactly and, if they
// overlap, seen.
void PhysicsWorld::Overlapping(const CellEntry& me, const CellEntry& other) {
    const auto i = static_cast<std::size_t>(me.proxy), j = static_cast<std::size_t>(other.proxy);
    if ((me.flags & other.flags & CellEntry::kHasBody) && bodies_[i] == bodies_[j]) return;
    ++stats.pairTests;
    if (!(me.flags & other.flags & CellEntry::kExact) && !ShapesOverlap(shapes_[i], shapes_[j]))
        return;
    Seen(ContactTable::Key(me.proxy, other.proxy));
}

// A pair overlaps in this step: its contact is marked seen, or begins. A table larger than the
// caches is read at random by the pairs in the order they are found, so then they are gathered
// and sorted by where each lies in the table first (TouchFound).
void PhysicsWorld::Seen(std::uint64_t pair) {
    if (contacts_.SlotBits() >= kSortedTouchBits) {
        found_.push_back(pair);
    } else if (contacts_.Touch(pair)) {
        begun_.push_back(pair);
    }
}

void PhysicsWorld::TouchFound() {
    if (found_.empty()) return;
    const unsigned bits = contacts_.SlotBits();
    RadixSort(found_, foundScratch_, buckets_, bits,
              [&](std::uint64_t pair) { return static_cast<std::uint32_t>(contacts_.Slot(pair)); });
    for (std::uint64_t pair : found_)
        if (contacts_.Touch(pair)) begun_.push_back(pair);
    found_.clear();
}

// The notices' pairs, with their volumes' ids, the older first; a pair that ends because its
// volumes now belong to one body has no notice. The ids sit at random in memory, so they are
// asked for a few pairs ahead.
void PhysicsWorld::Name(const std::vector<std::uint64_t>& keys, std::vector<Pair>& pairs,
                        bool ending) {
    constexpr std::size_t kAhead = 8;
    pairs.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k + kAhead < keys.size()) {
            const std::uint64_t ahead = keys[k + kAhead];
            for (std::int32_t i : {ContactTable::First(ahead), ContactTable::Second(ahead)}) {
                __builtin_prefetch(&ids_[static_cast<std::size_t>(i)]);
                if (ending) __builtin_prefetch(&bodies_[static_cast<std::size_t>(i)]);
            }
        }
        const std::int32_t p = ContactTable::First(keys[k]), q = ContactTable::Second(keys[k]);
        const auto a = static_cast<std::size_t>(p), b = static_cast<std::size_t>(q);
        if (ending && bodies_[a] && bodies_[a] == bodies_[b]) continue;
        pairs.push_back(ids_[a] < ids_[b] ? Pair{p, q, ids_[a], ids_[b]}
                                          : Pair{q, p, ids_[b], ids_[a]});
    }
}

// ---------------------------------------------------------------- notices

// Delivers a list of notices. On large scenes each notice waits on memory for the two volumes'
// entries, colliders and objects, so those of the notices a little ahead are asked for first, one
// link of the chain at a time.
void PhysicsWorld::DeliverAll(const std::vector<Pair>& pairs, bool enter) {
    constexpr std::size_t kEntries = 12, kColliders = 8, kObjects = 4;
    const std::size_t count = pairs.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kEntries < count)
            for (std::int32_t i : {pairs[k + kEntries].a, pairs[k + kEntries].b}) {
                __builtin_prefetch(&proxies_[static_cast<std::size_t>(i)]);
                __builtin_prefetch(&ids_[static_cast<std::size_t>(i)]);
            }
        if (k + kColliders < count)
            for (std::int32_t i : {pairs[k + kColliders].a, pairs[k + kColliders].b})
                if (const Collider* c = proxies_[static_cast<std::size_t>(i)].collider)
                    Prefetch(c, 2);
        if (k + kObjects < count)
            for (std::int32_t i : {pairs[k + kObjects].a, pairs[k + kObjects].b})
                if (const Collider* c = proxies_[static_cast<std::size_t>(i)].collider)
                    Prefetch(&c->Owner(), 2);
        Deliver(pairs[k], enter);
    }
}

Collider* PhysicsWorld::Live(std::int32_t index, std::uint64_t id) const {
    const Proxy& p = proxies_[static_cast<std::size_t>(index)];
    if (ids_[static_cast<std::size_t>(index)] != id || !p.joined) return nullptr;
    Collider* c = p.collider;
    if (!c->IsActiveAndEnabled()) return nullptr;
    return c;
}

void PhysicsWorld::Deliver(const Pair& pair, bool enter) {
    Collider* ca = Live(pair.a, pair.idA);
    Collider* cb = Live(pair.b, pair.idB);
    if (!ca || !cb) return;
    Notify(*ca, *cb, enter);
    // The first side's components may have switched either volume off.
    ca = Live(pair.a, pair.idA);
    cb = Live(pair.b, pair.idB);
    if (!ca || !cb) return;
    Notify(*cb, *ca, enter);
}

void PhysicsWorld::Notify(Collider& self, Collider& other, bool enter) {
    CallHooks(self.Owner(), [&](Component& c) {
        if (enter)
            c.OnTriggerEnter(other);
        else
            c.OnTriggerExit(other);
    });
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           LayerMask mask) const {
    bool found = false;
    std::uint64_t bestId = 0;
    for (std::size_t n = 0; n < proxies_.size(); ++n) {
        const Proxy& p = proxies_[n];
        const std::uint64_t id = ids_[n];
        if (!id || p.collider->IsDestroying()) continue;
        if (!(mask & LayerBit(p.collider->Layer()))) continue;
        float distance = 0;
        Vector3 normal;
        if (!RayShape(ray.origin, ray.direction, maxDistance, p.collider->CurrentShape(), distance,
                      normal))
            continue;
        if (found && (distance > hit.distance || (distance == hit.distance && id > bestId)))
            continue;
        found = true;
        bestId = id;
        hit.collider.Reset(p.collider);
        hit.distance = distance;
        hit.normal = normal;
        hit.point = ray.GetPoint(distance);
    }
    return found;
}

bool PhysicsWorld::Touching(const Collider& a, const Collider& b) const {
    if (a.proxy_ < 0 || b.proxy_ < 0) return false;
    return contacts_.Contains(ContactTable::Key(a.proxy_, b.proxy_));
}

// ---------------------------------------------------------------- Physics

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // Without a world there is nothing to hit, and a question does not create one.
    auto* w = PhysicsWorld::Current();
    return w && w->Raycast(ray, hit, maxDistance, mask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    RaycastHit hit;
    if (!Raycast(ray, hit, maxDistance, mask)) return std::nullopt;
    return hit;
}

void Physics::Step() {
    if (auto* w = PhysicsWorld::Current()) w->Step();
}

const PhysicsStepStats& Physics::LastStep() {
    // Makes the world if needed, so there is something to refer to. The next step overwrites the
    // figures behind the reference.
    return PhysicsWorld::Get().stats;
}

void Physics::SetCellSize(float worldUnits) {
    // Makes the world if needed, so a size set early is kept. It takes effect at the next step
    // with a mover; 0 or less leaves the choice to Retune.
    PhysicsWorld::Get().SetCellSize(worldUnits);
}

bool Physics::Touching(const Collider& a, const Collider& b) {
    auto* w = PhysicsWorld::Current();
    return w && w->Touching(a, b);
}

}  // namespace engine
