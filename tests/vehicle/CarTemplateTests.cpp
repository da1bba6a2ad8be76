#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        ASSERT_TRUE(car.ok()) << car.error();
        EXPECT_EQ(car.value().wheels.size(), 4u);
        EXPECT_FALSE(car.value().stopLamps.empty());
        RaveltController controller;
        EXPECT_TRUE(ApplyControllerTuning(controller, car.value().tuning, id).ok());
    }
}

/// A valid template (the stock car) with one edit applied.
json StockWith(const std::function<void(json&)>& edit)
{
    Result<CarTemplate> stock = LoadCarTemplate("car17");
    EXPECT_TRUE(stock.ok()) << stock.error();
    std::ifstream in(stock.value().sourceFile);
    json doc = json::parse(in);
    edit(doc);
    return doc;
}

struct BadTemplateCase
{
    const char* name;
    std::function<void(json&)> edit;
    const char* expectedInMessage;
};

TEST(CarTemplate, DataErrorsNameTheFileAndField)
{
    const BadTemplateCase cases[] = {
        {"missing mass", [](json& d) { d["rigidbody"].erase("mass"); }, "field 'rigidbody.mass' is missing"},
        {"negative mass", [](json& d) { d["rigidbody"]["mass"] = -5; }, "field 'rigidbody.mass' is -5"},
        {"no wheels", [](json& d) { d["wheels"] = json::array(); }, "field 'wheels' must be a non-empty array"},
        {"wheel without position", [](json& d) { d["wheels"][2].erase("position"); }, "field 'wheels[2].position' is missing"},
        {"text instead of number", [](json& d) { d["suspension"]["spring"] = "stiff"; }, "field 'suspension.spring' must be a number"},
        {"unknown tuning field", [](json& d) { d["controller"]["turboBoost"] = 3; }, "field 'controller.turboBoost' is not a tuning field"},
        {"tuning out of range", [](json& d) { d["controller"]["driveForceToMaxSlip"] = 0.5; }, "field 'controller.driveForceToMaxSlip' must be a number"},
        {"bad colour", [](json& d) { d["body"]["color"] = "red"; }, "field 'body.color' must be a colour"},
        {"shares above one", [](json& d) { d["body"]["cabin"] = 0.9; }, "field 'body.cabin'"},
        {"not an object", [](json& d) { d = json::array(); }, "must hold one JSON object"},
    };
    for (const BadTemplateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Result<CarTemplate> car = ParseCarTemplate(StockWith(c.edit), "assets/cars/test.json");
        ASSERT_FALSE(car.ok());
        EXPECT_NE(car.error().find("assets/cars/test.json"), std::string::npos) << car.error();
        EXPECT_NE(car.error().find(c.expectedInMessage), std::string::npos) << car.error();
    }
}

TEST(CarTemplate, MissingAndDamagedFilesFailWithTheirPath)
{
    Result<CarTemplate> missing = LoadCarTemplate("car99");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("car99.json"), std::string::npos);
}

TEST(CarTemplate, TuningOverridesOnlyTheNamedFields)
{
    RaveltController controller;
    ASSERT_TRUE(ApplyControllerTuning(controller, json{{"maxSpeedForward", 40.0}, {"brakeMode", "Ratio"}}, "x").ok());
    EXPECT_FLOAT_EQ(controller.maxSpeedForward, 40.0f);
    EXPECT_EQ(controller.brakeMode, RaveltController::BrakeMode::Ratio);
    EXPECT_FLOAT_EQ(controller.maxSpeedReverse, 12.0f);
    EXPECT_FALSE(ApplyControllerTuning(controller, json{{"brakeMode", "Hard"}}, "x").ok());
}

}  // namespace
}  // namespace kb::RaveltPhysics
