#include "params/PlainModelAction.h"

#include "params/ItemHost.h"

#include <chrono>
#include <cstdio>

PlainModelAction::PlainModelAction(ItemHost* model, Operation operation) : model_(model), operation_(std::move(operation))
{
}

void PlainModelAction::run(int32_t argument)
{
    runOperation(argument);
}

bool PlainModelAction::invoke(HostWindow* window)
{
    (void)window;
    run(0);
    return true;
}

void PlainModelAction::runOperation(int32_t argument)
{
    if (!operation_)
        return;
    bool taken = false;
    if (model_ != nullptr) {
        taken = model_->lockActionMutex(std::chrono::milliseconds(1000));
        if (!taken) {
            // The text stands as it is, without a line break of its own.
            std::fputs("Did not wait for higher level action mutex", stderr);
            std::fflush(stderr);
        }
    }
    operation_(argument);
    if (model_ != nullptr)
        model_->updateParset();
    // A mutex that timed out was never ours: releasing it would break whoever holds it.
    if (taken)
        model_->unlockActionMutex();
}
