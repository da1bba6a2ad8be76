// GoogleTest entry point shared by every test program: a failed KB_ASSERT fails the running
// test instead of aborting the whole program, and the log stays quiet unless asked for.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kb::SetAssertHandler([](const char* condition, const char* message, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "KB_ASSERT failed: " << message << " (" << condition << ")";
    });
    const char* level = std::getenv("KB_TEST_LOG");
    kb::Log::Level parsed = kb::Log::Level::Warning;
    if (level != nullptr && kb::Log::ParseLevel(level, parsed))
        kb::Log::SetLevel(parsed);
    else
        kb::Log::SetLevel(kb::Log::Level::Warning);
    return RUN_ALL_TESTS();
}
