#include "params/ModelAction.h"

ModelAction::ModelAction(ItemHost* model, Operation operation, std::string text)
    : PlainModelAction(model, std::move(operation)), text_(std::move(text))
{
}
