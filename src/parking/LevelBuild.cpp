/*
 * Places a level in the scene in two stages and later moves its goal. BuildLayout instantiates the
 * layout, puts cars at the parked-car markers and records the start pose and the sorted places.
 * BuildCommon must follow it, since it puts the player's car and the finish at those recorded
 * poses and gathers the guidance arrows. GoNextFinish then works on the same BuiltLevel while the
 * level is played. Either stage can fail part way with objects already placed; InstantiateManager
 * answers by leaving for scene 0.
 */
#include "parking/LevelBuild.h"

#include <algorithm>

#include "parking/CarCollision.h"
#include "parking/LayoutFile.h"
#include "parking/LevelMarkers.h"
#include "parking/ParkingProbes.h"
#include "platform/core/Objects.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"

namespace kb {

using RaveltPhysics::RaveltController;
using RaveltPhysics::RaveltStandardInput;
using RaveltPhysics::RaveltView;

namespace {
constexpr const char* ARROW_TAG = "multiArrow";

// `objectOf` gives the GameObject of an item, which lets one sort serve both marker components and
// plain objects.
template <class T>
void SortBySiblingIndex(std::vector<T*>& items, auto objectOf)
{
    std::stable_sort(items.begin(), items.end(), [&](T* a, T* b) {
        return objectOf(a)->transform().GetSiblingIndex() < objectOf(b)->transform().GetSiblingIndex();
    });
}
}  // namespace

int LevelBuild::ParseLevelCarIndex(const std::string& name) { return LayoutFile::ParkedCarTemplateIndex(name); }

Status LevelBuild::BuildLayout(const Levels& entry, const std::vector<ObjectTemplate>& levelCars, BuiltLevel& out,
                               const std::string& what)
{
    if (!entry.levelPrefab.valid())
        return Status::Fail(what + ": the entry has no layout");
    // Placed at the origin without rotation, so top-level positions in the layout are world
    // positions, as CheckLayout also assumes.
    out.layout = &Instantiate(entry.levelPrefab, Vec::zero, Quat::identity);

    std::vector<LevelCar*> parked;
    out.layout->GetComponentsInChildren<LevelCar>(parked);
    for (LevelCar* marker : parked)
    {
        int k = ParseLevelCarIndex(marker->gameObject().name);
        // The name is data from the layout, so the index is checked against this map's templates;
        // -1, from a negative or too large number, is refused here too.
        if (k < 0 || k >= int(levelCars.size()))
            return Status::Fail(what + ": parked car '" + marker->gameObject().name + "' names template " +
                                std::to_string(k) + ", but the map has " + std::to_string(levelCars.size()));
        Transform& t = marker->transform();
        Instantiate(levelCars[std::size_t(k)], t.position(), t.rotation());
    }

    CarPosition* start = out.layout->GetComponentInChildren<CarPosition>();
    if (start == nullptr)
        return Status::Fail(what + ": the layout has no active CarPosition");
    out.carPos = start->transform().position();
    out.carRot = start->transform().rotation();

    out.finishObjects.clear();
    out.layout->GetComponentsInChildren<FinishPosition>(out.finishObjects);
    if (out.finishObjects.empty())
        return Status::Fail(what + ": the layout has no active FinishPosition");
    // Only the sibling index counts, whatever the parents; ties keep hierarchy order.
    SortBySiblingIndex(out.finishObjects, [](FinishPosition* f) { return &f->gameObject(); });
    out.finishPos = out.finishObjects[0]->transform().position();
    out.finishRot = out.finishObjects[0]->transform().rotation();
    // This is the index of the last place and not the number of places: three places give 2,
    // whereas LevelFinishCount gives 3.
    out.finishCount = int(out.finishObjects.size()) - 1;
    return Status::Ok();
}

Status LevelBuild::BuildCommon(const ObjectTemplate& playerCar, const ObjectTemplate& finishObject, BuiltLevel& out)
{
    if (!playerCar.valid())
        return Status::Fail("the chosen car has no template");
    ParkingProbes::ConfigureLayers();
    GameObject& car = Instantiate(playerCar, out.carPos, out.carRot);
    out.currentCar = car.GetComponentInChildren<RaveltController>();
    if (out.currentCar == nullptr)
        return Status::Fail("the chosen car's template '" + playerCar.name + "' builds no car");
    // Added only when the template does not bring its own, so the car's root does not get a second
    // one.
    if (car.GetComponent<CarCollision>() == nullptr)
        car.AddComponent<CarCollision>();
    ParkingProbes::Attach(car);

    // The finish object is optional; GoNextFinish checks for null before moving it.
    if (finishObject.valid())
        out.finish = &Instantiate(finishObject, out.finishPos, out.finishRot);
    out.carRigidbody = car.GetComponentInChildren<Rigidbody>();
    out.vehicleInput = car.GetComponentInChildren<RaveltStandardInput>();

    out.tempArrows = FindGameObjectsWithTag(ARROW_TAG);
    SortBySiblingIndex(out.tempArrows, [](GameObject* g) { return g; });
    if (!out.tempArrows.empty())
    {
        // All arrows go off before the first comes on, so that just arrow 0, the one for place 0,
        // shows at the start.
        for (GameObject* arrow : out.tempArrows)
            arrow->SetActive(false);
        out.tempArrows[0]->SetActive(true);
    }

    // Cleared first, so a car without a view leaves null here and not a pointer from an earlier
    // build.
    out.mirrorCamTransform = nullptr;
    if (RaveltView* view = car.GetComponentInChildren<RaveltView>())
        out.mirrorCamTransform = view->mirrorView;
    // A half turn about the local up axis makes the mount face opposite to its parent's forward.
    if (out.mirrorCamTransform != nullptr)
        out.mirrorCamTransform->SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    return Status::Ok();
}

// Moves the single finish object to place `index` and passes the guidance on from the arrow before
// it. Going to place 2 turns arrow 1 off and arrow 2 on. Only the directly preceding arrow is
// switched off, so places have to be visited one by one in rising order for a single arrow to
// show. An index outside the places changes nothing.
void LevelBuild::GoNextFinish(BuiltLevel& level, int index)
{
    if (index < 0 || index >= int(level.finishObjects.size()))
        return;
    Transform& place = level.finishObjects[std::size_t(index)]->transform();
    if (level.finish != nullptr)
        level.finish->transform().SetPositionAndRotation(place.position(), Quat::Euler(place.eulerAngles()));
    if (level.tempArrows.empty())
        return;
    // Both arrow indices are checked against the arrow list, which may be shorter than the list of
    // places: with two arrows, place 2 turns arrow 1 off and lights none.
    if (index - 1 >= 0 && index - 1 < int(level.tempArrows.size()))
        level.tempArrows[std::size_t(index - 1)]->SetActive(false);
    if (index < int(level.tempArrows.size()))
        level.tempArrows[std::size_t(index)]->SetActive(true);
}

}  // namespace kb
