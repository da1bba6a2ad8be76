#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

void PhysicsSystem::FixedStep(float stepSeconds)
{
    Engine& engine = Engine::Current();
    Scene* scenes[2] = {&engine.persistentScene(), &engine.activeScene()};
    // Objects kept across a load join the surviving world before either world steps, so
    // they lose no step.
    for (Scene* scene : scenes)
        if (PhysicsWorld* world = scene->findExtension<PhysicsWorld>())
            world->MigrateMovedObjects();
    // Same order as the frame passes: surviving objects first, then the active scene.
    for (Scene* scene : scenes)
        if (PhysicsWorld* world = scene->findExtension<PhysicsWorld>())
            world->Step(stepSeconds);
    ++m_stepCount;
}

void PhysicsSystem::OnSceneUnloading(Scene& scene)
{
    (void)scene;  // the world is a scene extension and goes with its scene
}

}  // namespace kb
