#pragma once
// Prefab: a JSON document describing an object tree with its components and settings, loaded as
// an asset ("Managers/GameManager" reads content/Managers/GameManager.json). Instantiating it makes
// the objects in the active scene and runs their created and enabled hooks.
//
// Document form (scenes use the same form, with several root objects):
//   { "objects": [
//       { "id": 1, "name": "Board", "tag": "Untagged", "layer": 0, "active": true,
//         "parent": null, "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//         "components": [ { "type": "LevelManager", "enabled": true,
//                           "fields": { "swipeResist": 0.1, "coin": "Prefabs/Effects/Coin",
//                                       "boatMovements": [ {"ref": 5} ] } } ] },
//       { "id": 5, "prefab": "Prefabs/Boats/Boat", "name": "Boat A", "parent": 1,
//         "position": [1,0,2], "overrides": { "BoatMovement": { "movementSpeed": 6 } } } ] }
//
// An override names a component of the instance's root by its type, or one of an object inside
// the instance by the object's path and the type: { "Hull/PolygonRenderer": { "fillColor": ... } }.
//
// Field values: numbers, texts, booleans; [x,y,z] for vectors; enum names or numbers; a path text
// for an asset; {"ref": id} for an object or a component of the field's type on it (ids are of the
// same document; a prefab instance's objects are reached as {"ref": id, "path": "Child/Name"});
// objects for records; arrays for lists.
#include <memory>
#include <optional>
#include <string>

#include "engine/Json.h"
#include "engine/Math.h"

namespace engine {

class SceneObject;
class Transform;

class Prefab {
  public:
    Prefab(std::string path, Json document)
        : path_(std::move(path)), document_(std::move(document)) {}
    const std::string& Path() const { return path_; }
    const Json& Document() const { return document_; }

    // The root of the new objects. Raises with the prefab's path for content it cannot read.
    SceneObject& Instantiate(Transform* parent = nullptr) const;
    SceneObject& Instantiate(Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr) const;

  private:
    std::string path_;
    Json document_;
};

}  // namespace engine
