/*
 * Takes a snapshot of a car as JSON: pose, speeds, inputs, wheels and the detail level last drawn.
 * It only reads the car. Parts the car may lack (rigidbody, standard input, drawn body) leave
 * their keys out instead of writing null, so a reader must test for them.
 */
#include "vehicle/CarStateJson.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb::RaveltPhysics {
namespace {

nlohmann::json Vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
nlohmann::json Vec(const Vector2& v) { return nlohmann::json::array({v.x, v.y}); }

}  // namespace

nlohmann::json CarStateJson(const RaveltController& car)
{
    nlohmann::json out;
    const Transform& t = car.transform();
    out["name"] = car.gameObject().name;
    out["position"] = Vec(t.position());
    out["rotation"] = Vec(t.eulerAngles());
    out["speed"] = car.speed();
    out["speedAngle"] = car.speedAngle();
    out["steerAngle"] = car.steerAngle();
    if (const Rigidbody* body = car.cachedRigidbody())
    {
        // The length of the whole velocity vector, so it is never negative: (3, 0, 4) gives 5.
        out["bodySpeed"] = glm::length(body->velocity());
        out["sleeping"] = body->IsSleeping();
    }
    // The JSON library turns a braced list into an object when each entry is a pair that starts
    // with a string, so every entry must keep that form.
    out["inputs"] = {{"steerInput", car.steerInput},
                     {"throttleInput", car.throttleInput},
                     {"brakeInput", car.brakeInput},
                     {"handbrakeInput", car.handbrakeInput}};
    if (const RaveltStandardInput* input = car.GetComponent<RaveltStandardInput>())
        out["commands"] = {{"gas", input->gas},
                           {"gasBack", input->gasBack},
                           {"brake", input->brake},
                           {"steer", input->steer},
                           {"handbrake", input->handbrake}};
    // Made an array from the start, so a car without wheels gives an empty list and not null.
    nlohmann::json wheels = nlohmann::json::array();
    for (const WheelData& wd : car.wheelData())
    {
        // A wheel without a collider stays in the list with an empty name, which keeps the indices
        // in step with wheelData().
        wheels.push_back({{"name", wd.collider != nullptr ? wd.collider->gameObject().name : std::string()},
                          {"grounded", wd.grounded},
                          {"compression", wd.suspensionCompression},
                          {"slip", Vec(wd.tireSlip)},
                          {"force", Vec(wd.tireForce)},
                          {"downforce", wd.downforce}});
    }
    out["wheels"] = std::move(wheels);
    // The body's detail level as last drawn (0 the full mesh; always 0 headless).
    if (const Transform* looks = t.Find("Looks/Body"))
        if (const MeshRenderer* body = looks->gameObject().GetComponent<MeshRenderer>())
            out["detail"] = {{"screen", body->detailLevel(DetailView::Screen)},
                             {"mirror", body->detailLevel(DetailView::Texture)},
                             {"shadow", body->detailLevel(DetailView::Shadow)}};
    return out;
}

}  // namespace kb::RaveltPhysics
