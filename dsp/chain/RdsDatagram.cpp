#include "dsp/chain/RdsDatagram.h"

#include <cstdio>

namespace {

// Writes the datagram into the formatting buffer, cutting at kBufferBytes - 1 bytes.
class DatagramWriter {
public:
    explicit DatagramWriter(char* out) : out_(out) {}

    // Text of the layout itself (keys, line feeds), as it is.
    void layout(const char* text)
    {
        for (; *text != '\0'; ++text)
            put(*text);
    }
    // A value from the settings. Mend of a fault: input that changes the wire format. The
    // encoder reads one key per line, so a line feed (or any other control character) inside a
    // RadioText or an AF list, as the user or the console gives it, would start a line of its own
    // and could add or set a key the value was never meant to touch (a "PI=" line inside a
    // RadioText changes the programme's PI code on air). It goes out as a space.
    void value(const char* text)
    {
        for (; *text != '\0'; ++text) {
            const unsigned char c = static_cast<unsigned char>(*text);
            put(c < 0x20 || c == 0x7F ? ' ' : *text);
        }
    }
    size_t finish()
    {
        out_[used_] = '\0';
        return used_;
    }

private:
    void put(char c)
    {
        if (used_ < RdsDatagram::kBufferBytes - 1)
            out_[used_++] = c;
    }

    char* out_;
    size_t used_ = 0;
};

}  // namespace

size_t RdsDatagram::format(char* out, int32_t piCode, int32_t afMethod, const char* afAList,
                           const char* afBMain, const char* afBSame, const char* afBRegional,
                           const char* radioText)
{
    DatagramWriter writer(out);
    char pi[24];
    std::snprintf(pi, sizeof pi, "PI=%04X\n", static_cast<unsigned>(piCode));
    writer.layout(pi);
    switch (afMethod) {
    case 1:
        writer.layout("ZORVIKAFA=");
        writer.value(afAList);
        writer.layout("\n");
        break;
    case 2:
        writer.layout("ZORVIKAFBMAIN=");
        writer.value(afBMain);
        writer.layout("\nZORVIKAFBSAME=");
        writer.value(afBSame);
        writer.layout("\nZORVIKAFBREGIONAL=");
        writer.value(afBRegional);
        writer.layout("\n");
        break;
    default:
        break;
    }
    // The RadioText key only with a RadioText: an empty one leaves an empty last line.
    if (radioText[0] != '\0') {
        writer.layout("ZORVIKRT=");
        writer.value(radioText);
    }
    writer.layout("\n");
    return writer.finish();
}
