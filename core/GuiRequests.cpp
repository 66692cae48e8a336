#include "core/GuiRequests.h"

GuiRequests& GuiRequests::process()
{
    static GuiRequests requests;
    return requests;
}
