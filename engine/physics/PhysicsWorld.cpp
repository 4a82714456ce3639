#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <memory>

#include "engine/CallHook.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

std::unique_ptr<PhysicsWorld>& Slot() {
    return RunState<std::unique_ptr<PhysicsWorld>>();
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    auto& w = Slot();
    if (!w) w = std::make_unique<PhysicsWorld>();
    return *w;
}

PhysicsWorld* PhysicsWorld::Current() {
    return Slot().get();
}

PhysicsBody* PhysicsWorld::FindBody(const Collider& collider) {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent())
        for (auto& c : t->Owner().Components())
            if (auto* b = dynamic_cast<PhysicsBody*>(c.get()); b && b->IsActiveAndEnabled())
                return b;
    return nullptr;
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Register(Collider& collider) {
    if (collider.proxy_ >= 0) return;
    std::int32_t slot;
    if (!freeProxies_.empty()) {
        slot = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        slot = static_cast<std::int32_t>(proxies_.size());
        proxies_.emplace_back();
        hot_.emplace_back();
    }
    Proxy& p = proxies_[static_cast<std::size_t>(slot)];
    p = Proxy{};
    hot_[static_cast<std::size_t>(slot)] = Hot{};
    p.collider = &collider;
    p.id = collider.GetInstanceID();
    collider.proxy_ = slot;
    ++live_;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.proxy_ < 0) return;
    Drop(collider.proxy_);
}

// Removes a volume and its contacts, with no notices.
void PhysicsWorld::Drop(std::int32_t index) {
    Proxy& p = proxies_[static_cast<std::size_t>(index)];
    if (!p.id) return;
    Unplace(index);
    while (!p.contacts.empty()) RemoveContact(p.contacts.back().contact);
    p.collider->proxy_ = -1;
    p.collider = nullptr;
    p.id = 0;
    p.joined = false;
    hot_[static_cast<std::size_t>(index)] = Hot{};
    freeProxies_.push_back(index);
    --live_;
}

// ---------------------------------------------------------------- broad phase

void PhysicsWorld::Place(std::int32_t index) {
    Proxy& p = proxies_[static_cast<std::size_t>(index)];
    CellRange r = grid_.RangeOf(p.shape.lo, p.shape.hi);
    bool big = r.Count() > SpatialGrid::kMaxCells;
    if (p.placed) {
        if (!big && !p.big && r == p.cells) return;
        Unplace(index);
    }
    if (big) {
        bigs_.push_back(index);
    } else {
        grid_.Insert(index, r);
    }
    p.big = big;
    p.cells = r;
    p.placed = true;
    hot_[static_cast<std::size_t>(index)].placed = true;
}

void PhysicsWorld::Unplace(std::int32_t index) {
    Proxy& p = proxies_[static_cast<std::size_t>(index)];
    if (!p.placed) return;
    if (p.big) {
        bigs_.erase(std::find(bigs_.begin(), bigs_.end(), index));
    } else {
        grid_.Remove(index, p.cells);
    }
    p.placed = false;
    p.big = false;
    hot_[static_cast<std::size_t>(index)].placed = false;
}

// Chooses the cell size from the volumes' sizes when their number has changed a lot, and lays the
// grid out again; answers whether it did.
bool PhysicsWorld::Retune() {
    std::size_t joined = 0;
    for (auto& p : proxies_)
        if (p.id && p.joined) ++joined;
    float cell = fixedCell_;
    if (cell <= 0) {
        bool due =
            tunedFor_ == 0 ? joined > 0 : (joined >= 2 * tunedFor_ || joined * 4 < tunedFor_);
        if (!due) return false;
        std::vector<float> extents;
        extents.reserve(joined);
        for (auto& p : proxies_)
            if (p.id && p.joined) {
                Vector3 e = p.shape.hi - p.shape.lo;
                extents.push_back(std::max({e.x, e.y, e.z}));
            }
        auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
        std::nth_element(extents.begin(), mid, extents.end());
        cell = 2 * *mid;
        if (!(cell >= 1e-3f)) cell = 1;
        cell = std::min(cell, 1e5f);
        tunedFor_ = joined;
    } else if (grid_.CellSize() == cell && tunedFor_ != 0) {
        return false;
    } else {
        tunedFor_ = std::max<std::size_t>(joined, 1);
    }
    grid_.Reset(cell);
    bigs_.clear();
    for (auto& p : proxies_) {
        p.placed = false;
        p.big = false;
    }
    for (auto& h : hot_) h.placed = false;
    for (std::size_t i = 0; i < proxies_.size(); ++i)
        if (proxies_[i].id && proxies_[i].joined) Place(static_cast<std::int32_t>(i));
    return true;
}

// ---------------------------------------------------------------- pairs

// A candidate pair from the big list or a big mover's scan: bounds first, then the rest.
void PhysicsWorld::Consider(std::int32_t i, std::int32_t j) {
    if (i == j) return;
    const Hot& p = hot_[static_cast<std::size_t>(i)];
    const Hot& q = hot_[static_cast<std::size_t>(j)];
    if (!q.placed || (q.moved && j < i)) return;  // a pair of movers is the older index's
    if (q.lox > p.hix || p.lox > q.hix || q.loz > p.hiz || p.loz > q.hiz || q.loy > p.hiy ||
        p.loy > q.hiy)
        return;
    Overlapping(i, j);
}

// Two volumes whose bounds overlap.
void PhysicsWorld::Overlapping(std::int32_t i, std::int32_t j) {
    const Hot& p = hot_[static_cast<std::size_t>(i)];
    const Hot& q = hot_[static_cast<std::size_t>(j)];
    if (p.body && p.body == q.body) return;
    ++stats.pairTests;
    if (!(p.exact && q.exact) && !ShapesOverlap(proxies_[static_cast<std::size_t>(i)].shape,
                                                proxies_[static_cast<std::size_t>(j)].shape))
        return;
    TouchPair(i, j);
}

void PhysicsWorld::Query(std::int32_t i) {
    const Proxy& me = proxies_[static_cast<std::size_t>(i)];
    if (me.big) {
        for (std::size_t j = 0; j < proxies_.size(); ++j)
            if (proxies_[j].id) Consider(i, static_cast<std::int32_t>(j));
        return;
    }
    const Hot p = hot_[static_cast<std::size_t>(i)];
    grid_.ForEachMember(me.cells, [&](std::int32_t x, std::int32_t z, std::int32_t j) {
        if (j == i) return;
        const Hot& q = hot_[static_cast<std::size_t>(j)];
        if (q.moved && j < i) return;  // a pair of movers is the older index's
        if (q.lox > p.hix || p.lox > q.hix || q.loz > p.hiz || p.loz > q.hiz || q.loy > p.hiy ||
            p.loy > q.hiy)
            return;
        // A pair shares several cells; it is taken in the one holding the corner where their
        // bounds' overlap begins.
        if (grid_.CellOf(std::max(p.lox, q.lox)) != x || grid_.CellOf(std::max(p.loz, q.loz)) != z)
            return;
        Overlapping(i, j);
    });
    for (std::int32_t j : bigs_) Consider(i, j);
}

void PhysicsWorld::TouchPair(std::int32_t i, std::int32_t j) {
    Hot& hp = hot_[static_cast<std::size_t>(i)];
    Hot& hq = hot_[static_cast<std::size_t>(j)];
    // The querying volume's own list is usually the short one, and already at hand.
    const bool scanP = hp.links <= hq.links;
    const auto& list = proxies_[static_cast<std::size_t>(scanP ? i : j)].contacts;
    const std::int32_t other = scanP ? j : i;
    for (const Proxy::Link& l : list) {
        if (l.other != other) continue;
        contacts_[static_cast<std::size_t>(l.contact)].stamp = stamp_;
        return;
    }
    std::int32_t ci;
    if (!freeContacts_.empty()) {
        ci = freeContacts_.back();
        freeContacts_.pop_back();
    } else {
        ci = static_cast<std::int32_t>(contacts_.size());
        contacts_.emplace_back();
    }
    Proxy& p = proxies_[static_cast<std::size_t>(i)];
    Proxy& q = proxies_[static_cast<std::size_t>(j)];
    Contact& k = contacts_[static_cast<std::size_t>(ci)];
    const bool pOlder = p.id < q.id;
    k.a = pOlder ? i : j;
    k.b = pOlder ? j : i;
    k.stamp = stamp_;
    k.serial = nextSerial_++;
    p.contacts.push_back({ci, j});
    q.contacts.push_back({ci, i});
    ++hp.links;
    ++hq.links;
    begins_.push_back({ci, k.serial, pOlder ? p.id : q.id, pOlder ? q.id : p.id});
}

void PhysicsWorld::RemoveContact(std::int32_t ci) {
    Contact& k = contacts_[static_cast<std::size_t>(ci)];
    for (std::int32_t side : {k.a, k.b}) {
        auto& list = proxies_[static_cast<std::size_t>(side)].contacts;
        auto it = std::find_if(list.begin(), list.end(),
                               [ci](const Proxy::Link& l) { return l.contact == ci; });
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
            --hot_[static_cast<std::size_t>(side)].links;
        }
    }
    k = Contact{};
    freeContacts_.push_back(ci);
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
    ++stamp_;
    moved_.clear();
    begins_.clear();
    ends_.clear();
    const bool all = bodiesChanged_;
    bodiesChanged_ = false;

    // 1. Read every volume's placement; volumes being destroyed leave silently.
    for (std::size_t n = 0; n < proxies_.size(); ++n) {
        Proxy& p = proxies_[n];
        if (!p.id) continue;
        Collider& c = *p.collider;
        if (c.IsDestroying()) {
            Drop(static_cast<std::int32_t>(n));
            continue;
        }
        bool fresh = !p.joined || all;
        if (fresh) {
            PhysicsBody* body = FindBody(c);
            p.body = body ? body->GetInstanceID() : 0;
        }
        Pose pose = Pose::Of(c.GetTransform());
        Vector3 center = c.center, extent = c.LocalExtent();
        if (!fresh && pose == p.pose && center == p.center && extent == p.extent) continue;
        p.pose = pose;
        p.center = center;
        p.extent = extent;
        WorldShape shape = c.ShapeAt(pose);
        if (!fresh && shape.SameAs(p.shape)) continue;
        p.shape = shape;
        p.joined = true;
        Hot& h = hot_[n];
        h.lox = shape.lo.x;
        h.loy = shape.lo.y;
        h.loz = shape.lo.z;
        h.hix = shape.hi.x;
        h.hiy = shape.hi.y;
        h.hiz = shape.hi.z;
        h.body = p.body;
        h.exact = shape.kind == WorldShape::Kind::Box && shape.aligned;
        h.moved = true;
        moved_.push_back(static_cast<std::int32_t>(n));
    }
    stats.volumes = live_;
    stats.moved = static_cast<int>(moved_.size());

    // 2. The grid follows: laid out again when the cell size changes, else only movers move.
    if (!moved_.empty() && !Retune())
        for (std::int32_t i : moved_) Place(i);

    // 3. Movers find their pairs; 4. their pairs that were not seen again end.
    // The search is bound by memory on large scenes: ask for a mover's cells a few movers ahead,
    // and for its cells' members' bounds a little nearer.
    constexpr std::size_t kCellsAhead = 8, kMembersAhead = 4;
    for (std::size_t k = 0; k < moved_.size(); ++k) {
        if (k + kCellsAhead < moved_.size()) {
            const Proxy& ahead = proxies_[static_cast<std::size_t>(moved_[k + kCellsAhead])];
            if (!ahead.big) grid_.PrefetchCells(ahead.cells);
        }
        if (k + kMembersAhead < moved_.size()) {
            const Proxy& ahead = proxies_[static_cast<std::size_t>(moved_[k + kMembersAhead])];
            if (!ahead.big)
                grid_.ForEachMember(ahead.cells, [&](std::int32_t, std::int32_t, std::int32_t j) {
                    __builtin_prefetch(&hot_[static_cast<std::size_t>(j)]);
                });
        }
        Query(moved_[k]);
    }
    for (std::int32_t i : moved_) {
        auto& list = proxies_[static_cast<std::size_t>(i)].contacts;
        for (std::size_t n = 0; n < list.size();) {
            std::int32_t ci = list[n].contact;
            const Contact k = contacts_[static_cast<std::size_t>(ci)];
            if (k.stamp == stamp_) {
                ++n;
                continue;
            }
            const Proxy& a = proxies_[static_cast<std::size_t>(k.a)];
            const Proxy& b = proxies_[static_cast<std::size_t>(k.b)];
            const bool oneBody = a.body && a.body == b.body;
            if (!oneBody) ends_.push_back({k.a, k.b, a.id, b.id});
            RemoveContact(ci);  // takes the entry out of `list`
        }
    }
    for (std::int32_t i : moved_) hot_[static_cast<std::size_t>(i)].moved = false;

    stats.contacts = static_cast<int>(contacts_.size() - freeContacts_.size());
    stats.begins = static_cast<int>(begins_.size());
    stats.ends = static_cast<int>(ends_.size());

    // 5. Notices: exits, then enters, each in the order of the volumes' creation.
    if (ends_.empty() && begins_.empty()) return;
    std::sort(ends_.begin(), ends_.end(), [](const End& x, const End& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    });
    std::sort(begins_.begin(), begins_.end(), [](const Begin& x, const Begin& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    });
    // Notices may switch volumes on or off: work from copies.
    std::vector<End> ends;
    std::vector<Begin> begins;
    ends.swap(ends_);
    begins.swap(begins_);
    for (const End& e : ends) Deliver(e.a, e.idA, e.b, e.idB, false);
    for (const Begin& e : begins) {
        const Contact& k = contacts_[static_cast<std::size_t>(e.contact)];
        if (k.serial != e.serial) continue;  // one side has left since
        Deliver(k.a, e.idA, k.b, e.idB, true);
    }
    ends.clear();
    begins.clear();
    ends_.swap(ends);
    begins_.swap(begins);
}

Collider* PhysicsWorld::Live(std::int32_t index, std::uint64_t id) const {
    const Proxy& p = proxies_[static_cast<std::size_t>(index)];
    if (p.id != id || !p.joined) return nullptr;
    Collider* c = p.collider;
    if (!c->IsActiveAndEnabled()) return nullptr;
    return c;
}

void PhysicsWorld::Deliver(std::int32_t a, std::uint64_t idA, std::int32_t b, std::uint64_t idB,
                           bool enter) {
    Collider* ca = Live(a, idA);
    Collider* cb = Live(b, idB);
    if (!ca || !cb) return;
    Notify(*ca, *cb, enter);
    // The first side's components may have switched either volume off.
    ca = Live(a, idA);
    cb = Live(b, idB);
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
    for (const Proxy& p : proxies_) {
        if (!p.id || p.collider->IsDestroying()) continue;
        if (!(mask & LayerBit(p.collider->Layer()))) continue;
        float distance = 0;
        Vector3 normal;
        if (!RayShape(ray.origin, ray.direction, maxDistance, p.collider->CurrentShape(), distance,
                      normal))
            continue;
        if (found && (distance > hit.distance || (distance == hit.distance && p.id > bestId)))
            continue;
        found = true;
        bestId = p.id;
        hit.collider.Reset(p.collider);
        hit.distance = distance;
        hit.normal = normal;
        hit.point = ray.GetPoint(distance);
    }
    return found;
}

bool PhysicsWorld::Touching(const Collider& a, const Collider& b) const {
    if (a.proxy_ < 0 || b.proxy_ < 0) return false;
    for (const Proxy::Link& l : proxies_[static_cast<std::size_t>(a.proxy_)].contacts)
        if (l.other == b.proxy_) return true;
    return false;
}

// ---------------------------------------------------------------- Physics

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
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
    return PhysicsWorld::Get().stats;
}

void Physics::SetCellSize(float worldUnits) {
    PhysicsWorld::Get().SetCellSize(worldUnits);
}

bool Physics::Touching(const Collider& a, const Collider& b) {
    auto* w = PhysicsWorld::Current();
    return w && w->Touching(a, b);
}

}  // namespace engine
