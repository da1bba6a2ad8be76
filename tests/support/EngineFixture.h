#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace kb::test {

/// A fresh Engine with an empty active scene, stepped with a fixed frame delta.
class EngineFixture : public ::testing::Test
{
protected:
    static constexpr float FRAME_DT = 1.0f / 60.0f;

    void SetUp() override
    {
        engine = std::make_unique<Engine>();
        engine->AddScene("Empty", nullptr);
        engine->LoadSceneImmediate(0);
    }
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }

    void RunFrames(int count, float dt = FRAME_DT)
    {
        for (int i = 0; i < count; ++i)
            engine->RunFrame(dt);
    }
    void RunSeconds(float seconds, float dt = FRAME_DT) { RunFrames(int(seconds / dt + 0.5f), dt); }

    Scene& scene() { return engine->activeScene(); }

    std::unique_ptr<Engine> engine;
};

/// Records calls as strings so tests compare the actual order with the expected one.
struct CallLog
{
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    void Clear() { calls.clear(); }
};

}  // namespace kb::test
