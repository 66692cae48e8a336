#include "engine/instance/SoundCardInstanceRecord.h"

void SoundCardInstanceRecord::requestDeviceRestart()
{
    if (!hasDevice())
        return;
    requestRestart();
    const char* text = deviceErrorText();
    if (text != nullptr && text[0] != '\0')
        setLastError(text);
}
