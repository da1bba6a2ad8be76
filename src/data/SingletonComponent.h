#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/core/Objects.h"

namespace kb {

/// A lazily created, scene-surviving single component of type T (CRTP: `class X : public
/// SingletonComponent<X>`). Instance() finds an existing T or creates an object named after T
/// that survives loads; once the instance was destroyed, Instance() returns null for the rest
/// of the engine's run (IsLive() is then false), so late callers during shutdown do not
/// resurrect it. A new engine (the next run in the same process) starts afresh.
/// A T that overrides OnDestroy must call SingletonComponent<T>::OnDestroy().
template <class T>
class SingletonComponent : public Component
{
public:
    static T* Instance()
    {
        if (!Engine::HasCurrent())
            return nullptr;
        ForgetEarlierRun();
        if (s_IsDestroyed)
            return nullptr;
        if (s_Instance == nullptr)
        {
            s_Instance = FindObjectOfType<T>(true);
            if (s_Instance == nullptr)
            {
                GameObject& holder = GameObject::Create(TypeName());
                DontDestroyOnLoad(holder);
                s_Instance = &holder.AddComponent<T>();
            }
        }
        return s_Instance;
    }

    static bool IsLive()
    {
        ForgetEarlierRun();
        return !s_IsDestroyed;
    }

    /// Forgets the destroyed state (a new engine run, or a test).
    static void ResetForNewRun()
    {
        s_Instance = nullptr;
        s_IsDestroyed = false;
    }

protected:
    void OnDestroy() override
    {
        if (s_Instance == this)
        {
            s_Instance = nullptr;
            s_IsDestroyed = true;
            s_run = Engine::runNumber();
        }
    }

private:
    static void ForgetEarlierRun()
    {
        if (s_IsDestroyed && s_run != Engine::runNumber())
            ResetForNewRun();
    }

    static std::string TypeName()
    {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled != nullptr ? demangled : typeid(T).name();
        std::free(demangled);
        std::size_t scope = name.rfind("::");
        return scope == std::string::npos ? name : name.substr(scope + 2);
    }

    static inline T* s_Instance = nullptr;
    static inline bool s_IsDestroyed = false;
    static inline std::uint64_t s_run = 0;  // engine run in which it was destroyed
};

}  // namespace kb
