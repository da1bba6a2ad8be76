#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

void PhysicsSystem::FixedStep(float stepSeconds)
{
    Engine& engine = Engine::Current();
    // Same order as the frame passes: surviving objects first, then the active scene.
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()})
        if (PhysicsWorld* world = scene->findExtension<PhysicsWorld>())
            world->Step(stepSeconds);
    ++m_stepCount;
}

void PhysicsSystem::OnSceneUnloading(Scene& scene)
{
    (void)scene;  // the world is a scene extension and goes with its scene
}

}  // namespace kb
