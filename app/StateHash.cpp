/*
 * Boils a run's end down to one 64-bit number in two stages: HashScene walks the live objects,
 * then HashWithSavedData carries on from that number over the saved file.
 */
#include "app/StateHash.h"

#include <cstring>

#include "engine/Buoyancy.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace harbour {

namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Text(std::string_view s) {
        // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
        const std::uint64_t n = s.size();
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
};

}  // namespace

std::uint64_t HashScene() {
    // A run without pictures leaves the bobbing hulls owing their pose; the hash is of the pose.
    engine::Buoyancy::SettlePoses();
    Fnv f;
    for (engine::SceneObject* o : engine::SceneObject::AllObjects()) {
        f.Text(o->Name());
        const unsigned char active = o->ActiveSelf() ? 1 : 0;
        f.Bytes(&active, 1);
        const engine::Transform& t = o->GetTransform();
        const engine::Vector3 p = t.LocalPosition();
        const engine::Quaternion q = t.LocalRotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) f.Float(v);
    }
    return f.h;
}

std::uint64_t HashWithSavedData(std::uint64_t sceneHash, std::string_view savedData, bool found) {
    Fnv f;
    // Starting from the scene's hash instead of the usual FNV offset makes the result depend on
    // both parts.
    f.h = sceneHash;
    // Without this byte a missing file and an empty one would hash alike.
    const unsigned char present = found ? 1 : 0;
    f.Bytes(&present, 1);
    f.Text(savedData);
    return f.h;
}

}  // namespace harbour
