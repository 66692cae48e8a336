#pragma once

#include "app/AudioRoad.h"
#include "app/InstanceRunner.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/InstanceStartInfo.h"

// The tests' instance creation: a runner's start that creates its instance gets the test's own
// processor (made by the test beforehand), as the instance's model would make one.
inline void giveInstance(InstanceRunner& runner, InstanceProcessor* processor)
{
    runner.setInstanceCreation(
        [processor](const InstanceStartInfo*, int32_t, InstanceRunner&) { return processor; });
}

// The runner's start with the test's processor as the instance it creates (when it has none).
inline void startWith(InstanceRunner& runner, InstanceProcessor* processor, bool withGui = false,
                      const InstanceStartInfo* start = nullptr)
{
    giveInstance(runner, processor);
    runner.start(withGui, start);
}

// The road's start, whose attach starts the runner, with the test's processor as the instance.
inline bool startRoad(AudioRoad& road, InstanceRunner& runner, InstanceProcessor& processor, bool withGui = false,
                      InstanceStartInfo* start = nullptr)
{
    giveInstance(runner, &processor);
    return road.start(withGui, start);
}
