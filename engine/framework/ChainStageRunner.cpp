#include "engine/framework/ChainStageRunner.h"

ChainStageRunner::~ChainStageRunner() = default;
