/*
 * Holds the car templates to three promises: the catalogue's JSON files load and can tune a
 * controller, cars spawned from them settle level on their springs, and bad data is refused with a
 * message that names the file and the field. The field tests parse the stock car's file, edit the
 * document in memory and hand it to ParseCarTemplate, so a refusal comes from the edit. The file
 * tests go through LoadCarTemplate and point AssetDirectory at a temporary folder, a shared
 * setting that has to be put back before another test loads a car.
 */
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/storage/TempFolder.h"
#include "support/EngineFixture.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

using nlohmann::json;

TEST(CarTemplate, EveryCatalogueCarLoads)
{
    for (int i = 0; i < CAR_TEMPLATE_COUNT; ++i)
    {
        const std::string id = CarTemplateId(i);
        SCOPED_TRACE(id);
        Result<CarTemplate> car = LoadCarTemplate(id);
        // value() is read right after this, so a car that fails to load ends the whole test; the
        // EXPECT checks below let the loop go on to the next car.
        ASSERT_TRUE(car.ok()) << car.error();
        EXPECT_EQ(car.value().wheels.size(), 4u);
        EXPECT_FALSE(car.value().stopLamps.empty());
        // Each car tunes a new controller, so a field set by one car cannot hide a problem in the
        // next.
        RaveltController controller;
        EXPECT_TRUE(ApplyControllerTuning(controller, *car.value().tuning, id).ok());
    }
}

class CarAtRest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line already uses the engine.
        EngineFixture::SetUp();
        engine->AddSystem<PhysicsSystem>();
        CarBuilder::buildVisuals() = false;
        GameObject& ground = GameObject::Create("ground");
        // The box is 1 m thick with its centre at y = -0.5, which puts its top face at y = 0; the
        // spawn height of 0.05 in the test below is measured from there.
        ground.AddComponent<BoxCollider>().size = Vector3(200.0f, 1.0f, 200.0f);
        ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    }
};

TEST_F(CarAtRest, EveryCatalogueCarRestsLevelOnHalfCompressedSprings)
{
    // Each car on its own patch of flat ground, let go just above it and left 4 s to settle.
    for (int i = 0; i < CAR_TEMPLATE_COUNT; ++i)
    {
        const std::string id = CarTemplateId(i);
        // Two rows of 16 places, 6 m apart: car 17 gets x = -90 + 6 * 1 = -84 and z = 40. Index 32
        // would land on the place of car 16, so a catalogue of more than 32 cars needs another row
        // here.
        const Vector3 at(-90.0f + 6.0f * float(i % 16), 0.05f, i < 16 ? -40.0f : 40.0f);
        Result<GameObject*> car = CarBuilder::Spawn(id, at, Quat::identity);
        ASSERT_TRUE(car.ok()) << car.error();
    }
    // All cars are spawned before the clock runs, so this one run settles the whole catalogue in
    // the same world.
    RunSeconds(4.0f);
    for (int i = 0; i < CAR_TEMPLATE_COUNT; ++i)
    {
        const std::string id = CarTemplateId(i);
        SCOPED_TRACE(id);
        GameObject* object = FindGameObject(id);
        ASSERT_NE(object, nullptr);
        RaveltController& car = *object->GetComponent<RaveltController>();
        // Nose up is a negative pitch about x.
        const float pitch = Mathf::DeltaAngle(0.0f, car.transform().eulerAngles().x);
        // Each wheel adds half its compression to its axle, which makes front and rear averages as
        // long as an axle has two wheels: 0.4 and 0.6 give 0.5. The sign of the node's local z
        // picks the axle.
        float front = 0.0f, rear = 0.0f;
        for (const WheelData& wheel : car.wheelData())
            (wheel.transform->localPosition().z > 0.0f ? front : rear) += 0.5f * wheel.suspensionCompression;
        // DeltaAngle has already folded the angle around zero, so 359.5 counts as -0.5 and a
        // slightly raised nose does not read as almost a full turn.
        EXPECT_NEAR(pitch, 0.0f, 1.0f) << "degrees; a tilt a player sees starts near 1";
        EXPECT_GT(front, 0.3f) << "front compression, 0 extended .. 1 on the bump stop";
        EXPECT_LT(front, 0.7f);
        EXPECT_GT(rear, 0.3f) << "rear compression";
        EXPECT_LT(rear, 0.7f);
    }
}

/// A valid template (the stock car) with one edit applied.
json StockWith(const std::function<void(json&)>& edit)
{
    // The file is read twice on purpose: loading it as a template yields its path and shows that
    // it is valid before the edit, while the edit needs the raw JSON document and not the finished
    // CarTemplate.
    Result<CarTemplate> stock = LoadCarTemplate("car17");
    EXPECT_TRUE(stock.ok()) << stock.error();
    std::ifstream in(stock.value().sourceFile);
    json doc = json::parse(in);
    edit(doc);
    return doc;
}

// One way to spoil the stock document, and the complaint that the parser must answer with.
struct BadTemplateCase
{
    const char* name;
    std::function<void(json&)> edit;
    // Searched for anywhere in the message, so it may stop early: "0.5 is outside 1.." leaves the
    // upper limit open.
    const char* expectedInMessage;
};

TEST(CarTemplate, DataErrorsNameTheFileAndField)
{
    // Field paths join names with dots and count array entries from zero, so erasing the position
    // of d["wheels"][2] must be reported as wheels[2].position. The case that replaces the whole
    // document has no field to name and expects the file name in its place.
    const BadTemplateCase cases[] = {
        {"missing mass", [](json& d) { d["rigidbody"].erase("mass"); }, "rigidbody.mass: missing"},
        {"negative mass", [](json& d) { d["rigidbody"]["mass"] = -5; }, "rigidbody.mass: -5 is outside 1..100000"},
        {"no wheels", [](json& d) { d["wheels"] = json::array(); }, "wheels: is empty"},
        {"wheel without position", [](json& d) { d["wheels"][2].erase("position"); }, "wheels[2].position: missing"},
        {"text instead of number", [](json& d) { d["suspension"]["spring"] = "stiff"; }, "suspension.spring: is string, expected a number"},
        {"unknown tuning field", [](json& d) { d["controller"]["turboBoost"] = 3; }, "controller.turboBoost: is not a tuning field"},
        {"tuning out of range", [](json& d) { d["controller"]["driveForceToMaxSlip"] = 0.5; }, "controller.driveForceToMaxSlip: 0.5 is outside 1.."},
        {"bad colour", [](json& d) { d["body"]["color"] = "red"; }, "body.color: is \"red\", expected a colour"},
        {"shares above one", [](json& d) { d["body"]["cabin"] = 0.9; }, "body.cabin: with hood and trunk must not exceed 1"},
        {"not an object", [](json& d) { d = json::array(); }, "test.json: is array, expected an object"},
        {"missing body", [](json& d) { d.erase("body"); }, "body: missing"},
        {"rating above 100", [](json& d) { d["ratings"]["power"] = 140; }, "ratings.power: 140 is outside 0..100"},
        {"ratings not an object", [](json& d) { d["ratings"] = 50; }, "ratings: is number, expected an object"},
        {"flag as a number", [](json& d) { d["wheels"][0]["steer"] = 1; }, "wheels[0].steer: is number, expected true or false"},
        {"wheel outside the car", [](json& d) { d["wheels"][1]["position"][0] = 12; }, "wheels[1].position[0]: 12 is outside -10..10"},
        {"wheel not an object", [](json& d) { d["wheels"][3] = "FrontLeft"; }, "wheels[3]: is string, expected an object"},
        {"no stop lamps", [](json& d) { d["lamps"]["stop"] = json::array(); }, "lamps.stop: is empty"},
        {"lamp size of two numbers", [](json& d) { d["lamps"]["signalLeft"][0]["size"] = {0.1, 0.1}; },
         "lamps.signalLeft[0].size: expected three numbers, has 2"},
        {"mirror as text", [](json& d) { d["view"]["mirror"] = "back"; }, "view.mirror: expected three numbers, is string"},
        {"unknown brake mode", [](json& d) { d["controller"]["brakeMode"] = "Hard"; },
         "controller.brakeMode: is \"Hard\", expected \"Slip\" or \"Ratio\""},
        {"centre of mass from a node", [](json& d) { d["controller"]["centerOfMassMode"] = "Transform"; },
         "controller.centerOfMassMode: is \"Transform\", expected \"Parametric\""},
        {"controller not an object", [](json& d) { d["controller"] = json::array(); }, "controller: is array, expected an object"},
        {"bad sound setting", [](json& d) { d["audio"]["engine"]["idleRpm"] = "slow"; },
         "audio.engine.idleRpm: is string, expected a number"},
    };
    for (const BadTemplateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared outside the macro so the checks below can see it, and filled with a failure
        // first. If the parser throws, "not parsed" stays in place and the searches for the file
        // and the field fail as well.
        Result<CarTemplate> car = Result<CarTemplate>::Fail("not parsed");
        // The document is passed in memory; the path is given so that the errors can name it,
        // which the next checks look for. An edit that throws is caught here too, because
        // StockWith runs inside the macro.
        EXPECT_NO_THROW(car = ParseCarTemplate(StockWith(c.edit), "assets/cars/test.json"));
        ASSERT_FALSE(car.ok());
        EXPECT_NE(car.error().find("assets/cars/test.json"), std::string::npos) << car.error();
        EXPECT_NE(car.error().find(c.expectedInMessage), std::string::npos) << car.error();
    }
}

TEST(CarTemplate, MissingAndDamagedFilesFailWithTheirPath)
{
    Result<CarTemplate> missing = LoadCarTemplate("car99");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("car99.json: cannot open for reading"), std::string::npos) << missing.error();

    // Has to be read before SetPath below: after that, car17 resolves to the temporary folder and
    // the catalogue's text is out of reach.
    const std::string stock = test::ReadBytes(LoadCarTemplate("car17").value().sourceFile);
    test::TempFolder folder;
    // The loader looks for cars/<id>.json under the asset directory, so the temporary folder needs
    // the same layout.
    std::filesystem::create_directories(folder.path() / "cars");
    const std::string file = (folder.path() / "cars" / "car17.json").string();
    struct Case
    {
        const char* name;
        std::string text;
        std::string message;  ///< the start of the message
    };
    // Half of the file leaves its outer object unclosed, and an empty file holds no value at all.
    // The third text is still valid JSON: only the id changes, and the 7 characters replaced are
    // car17 with its two quotes. It shows that a file must carry the id it was asked for.
    const Case cases[] = {
        {"truncated", stock.substr(0, stock.size() / 2), file + ": not valid JSON: "},
        {"empty", "", file + ": not valid JSON: "},
        {"another car's file", std::string(stock).replace(stock.find("\"car17\""), 7, "\"car18\""),
         file + ": id: is \"car18\", expected \"car17\""},
    };
    AssetDirectory::SetPath(folder.path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same car17.json, so the loads differ only in the text they
        // find.
        test::WriteBytes(file, c.text);
        Result<CarTemplate> car = Result<CarTemplate>::Fail("not loaded");
        EXPECT_NO_THROW(car = LoadCarTemplate("car17"));
        ASSERT_FALSE(car.ok());
        // Only the start is compared, since what follows "not valid JSON: " is detail that this
        // test does not pin down.
        EXPECT_EQ(car.error().substr(0, c.message.size()), c.message);
    }
    // Ends the redirection, so that later tests do not look for their cars in the temporary
    // folder.
    AssetDirectory::SetPath({});
}

TEST(CarTemplate, AbsentOptionalFieldsKeepTheirDefaults)
{
    // Erasing a key that an object does not have is harmless in nlohmann::json, so the lists may
    // name optional fields that the stock file leaves out.
    const json bare = StockWith([](json& d) {
        for (const char* field : {"category", "ratings", "controller", "audio"})
            d.erase(field);
        for (const char* field : {"clearance", "beltHeight", "hood", "cabin", "trunk", "bevel", "roundRoof", "openBed", "windowColor"})
            d["body"].erase(field);
        for (const char* field : {"drag", "angularDrag", "interpolate"})
            d["rigidbody"].erase(field);
        for (const char* field : {"width", "mass", "targetPosition"})
            d["suspension"].erase(field);
        // The wheel is taken by reference; a copy would lose its fields while the document kept
        // them.
        for (json& wheel : d["wheels"])
            for (const char* field : {"steer", "drive", "brake", "handbrake"})
                wheel.erase(field);
        for (json& lamp : d["lamps"]["stop"])
            lamp.erase("size");
    });
    Result<CarTemplate> car = ParseCarTemplate(bare, "bare.json");
    ASSERT_TRUE(car.ok()) << car.error();
    // The expected values come from a default-constructed template and not from literals, so
    // changing a default in CarTemplate needs no change here.
    const CarTemplate defaults;
    const CarTemplate& t = car.value();
    EXPECT_EQ(t.category, defaults.category);
    EXPECT_EQ(t.power, defaults.power);
    EXPECT_EQ(t.braking, defaults.braking);
    EXPECT_FLOAT_EQ(t.body.clearance, defaults.body.clearance);
    EXPECT_FLOAT_EQ(t.body.beltHeight, defaults.body.beltHeight);
    EXPECT_FLOAT_EQ(t.body.hood, defaults.body.hood);
    EXPECT_FLOAT_EQ(t.body.cabin, defaults.body.cabin);
    EXPECT_FLOAT_EQ(t.body.trunk, defaults.body.trunk);
    EXPECT_FLOAT_EQ(t.body.bevel, defaults.body.bevel);
    EXPECT_EQ(t.body.roundRoof, defaults.body.roundRoof);
    EXPECT_EQ(t.body.openBed, defaults.body.openBed);
    EXPECT_EQ(t.body.windowColor, defaults.body.windowColor);
    EXPECT_FLOAT_EQ(t.drag, defaults.drag);
    EXPECT_FLOAT_EQ(t.angularDrag, defaults.angularDrag);
    EXPECT_EQ(t.interpolate, defaults.interpolate);
    EXPECT_FLOAT_EQ(t.suspension.width, defaults.suspension.width);
    EXPECT_FLOAT_EQ(t.suspension.mass, defaults.suspension.mass);
    EXPECT_FLOAT_EQ(t.suspension.targetPosition, defaults.suspension.targetPosition);
    const CarTemplate::WheelDesc wheelDefaults;
    for (const CarTemplate::WheelDesc& w : t.wheels)
    {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.steer, wheelDefaults.steer);
        EXPECT_EQ(w.drive, wheelDefaults.drive);
        EXPECT_EQ(w.brake, wheelDefaults.brake);
        EXPECT_EQ(w.handbrake, wheelDefaults.handbrake);
    }
    // Index 0 exists because the parser refuses an empty stop lamp list.
    EXPECT_EQ(t.stopLamps[0].size, CarTemplate::Lamp().size);
    // Both are dereferenced, so a missing controller or audio section has to give an empty value
    // and not a null pointer.
    EXPECT_TRUE(t.tuning->empty());
    EXPECT_TRUE(t.audio->empty());
    // The authored required fields still come through.
    EXPECT_FLOAT_EQ(t.body.length, bare["body"]["length"].get<float>());
    EXPECT_FLOAT_EQ(t.mass, bare["rigidbody"]["mass"].get<float>());
}

TEST(CarTemplate, TuningOverridesOnlyTheNamedFields)
{
    RaveltController controller;
    ASSERT_TRUE(ApplyControllerTuning(controller, json{{"maxSpeedForward", 40.0}, {"brakeMode", "Ratio"}}, "x").ok());
    EXPECT_FLOAT_EQ(controller.maxSpeedForward, 40.0f);
    EXPECT_EQ(controller.brakeMode, RaveltController::BrakeMode::Ratio);
    // Not named in the JSON above, so it must still hold the controller's own default of 12.
    EXPECT_FLOAT_EQ(controller.maxSpeedReverse, 12.0f);
    // An unknown mode name has to be refused, not skipped.
    EXPECT_FALSE(ApplyControllerTuning(controller, json{{"brakeMode", "Hard"}}, "x").ok());
}

}  // namespace
}  // namespace kb::RaveltPhysics
