#include "app/util/GuiRequests.h"

GuiRequests& GuiRequests::process()
{
    static GuiRequests requests;
    return requests;
}
