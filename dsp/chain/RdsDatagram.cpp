#include "dsp/chain/RdsDatagram.h"

#include <cstdio>

size_t RdsDatagram::format(char* out, int32_t piCode, int32_t afMethod, const char* afAList,
                           const char* afBMain, const char* afBSame, const char* afBRegional,
                           const char* radioText)
{
    const char* rtKey = radioText[0] != '\0' ? "ZORVIKRT=" : "";
    const unsigned pi = static_cast<unsigned>(piCode);
    int written;
    switch (afMethod) {
    case 1:
        written = std::snprintf(out, kBufferBytes, "PI=%04X\nZORVIKAFA=%s\n%s%s\n", pi, afAList,
                                rtKey, radioText);
        break;
    case 2:
        written = std::snprintf(out, kBufferBytes,
                                "PI=%04X\nZORVIKAFBMAIN=%s\nZORVIKAFBSAME=%s\nZORVIKAFBREGIONAL=%s\n%s%s\n",
                                pi, afBMain, afBSame, afBRegional, rtKey, radioText);
        break;
    default:
        written = std::snprintf(out, kBufferBytes, "PI=%04X\n%s%s\n", pi, rtKey, radioText);
        break;
    }
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < kBufferBytes ? static_cast<size_t>(written) : kBufferBytes - 1;
}
