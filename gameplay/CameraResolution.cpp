#include "gameplay/CameraResolution.h"

#include <charconv>
#include <string>
#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/Logger.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"

namespace {

std::string Bare(float value) {
    char text[32];
    auto end = engine::ToChars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

void CameraResolution::OnStart() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Logger::Warning("CameraResolution: no main camera to fit", Owner().Name());
        return;
    }
    engine::Logger::Info(Bare(camera->Aspect()));
    engine::Logger::Info(Bare(camera->orthographicSize));
    CameraPos = camera->GetTransform().Position();
    defaultHeight = camera->orthographicSize;
    defaultWeidth = camera->orthographicSize * camera->Aspect();
}

void CameraResolution::OnUpdate() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Transform& t = camera->GetTransform();
    float aspect = camera->Aspect();
    if (maintainWidth) {
        camera->orthographicSize = defaultWeidth / aspect;
        t.SetPosition(
            {CameraPos.x, (defaultHeight - camera->orthographicSize) * adaptPosition, CameraPos.z});
    } else {
        t.SetPosition({(defaultWeidth - camera->orthographicSize * aspect) * adaptPosition,
                       CameraPos.y, CameraPos.z});
    }
}

HARBOUR_COMPONENT(CameraResolution) {
    r.Field("maintainWidth", &CameraResolution::maintainWidth);
    r.Field("adaptPosition", &CameraResolution::adaptPosition);
    r.Field("defaultWeidth", &CameraResolution::defaultWeidth);
    r.Field("defaultHeight", &CameraResolution::defaultHeight);
    r.Field("CameraPos", &CameraResolution::CameraPos);
}
