#include "engine/instance/IoTargetRecord.h"

void requestDeviceRestart(IoTargetRecord& record)
{
    if (!record.hasDevice())
        return;
    record.requestRestart();
    const char* text = record.deviceErrorText();
    if (text != nullptr && text[0] != '\0')
        record.setLastError(text);
}
