#include "audio_io/DeviceOptionLists.h"

#include <array>
#include <string_view>

namespace {

constexpr int kKinds = 16;

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool containsAny(const std::string& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (contains(text, part))
            return true;
    return false;
}

OptionEntry asioEntry()
{
    return OptionEntry(DeviceOptionLists::kAsioValue, "ASIO", "ASIO");
}

OptionEntry noDeviceEntry()
{
    return OptionEntry(DeviceOptionLists::kNoDeviceValue, "No sound cards found", "No sound cards found");
}

// The groups of one list under construction: headings by kind code, device entries in order.
class GroupedList {
public:
    explicit GroupedList(std::vector<OptionEntry>& entries) : entries_(entries) { sizes_.fill(0); }

    // Inserts the device of kind with its label and second text, after the rules of the anchor.
    void insert(int kind, int value, const std::string& label, const std::string& second)
    {
        if (sizes_[kind] == 0) {
            const char* name = DeviceDirectory::deviceKindName(kind);
            entries_.insert(entries_.begin() + start(kind), OptionEntry(kind - 1000, name, name, 1, false));
            sizes_[kind] = 1;
        }
        const int begin = start(kind) + 1;
        const int end = start(kind) + sizes_[kind];
        int position = end;
        if (anchor_ >= 0 && label != "Microsoft Sound Mapper") {
            int scan = begin;
            const int anchorAt = find(anchor_);
            if (anchorAt >= begin && anchorAt < end)
                scan = anchorAt + 1;
            for (; scan < end; ++scan)
                if (DeviceOptionLists::compareTexts(entries_[std::size_t(scan)].text, second) > 0) {
                    position = scan;
                    break;
                }
        } else {
            anchor_ = value;
        }
        entries_.insert(entries_.begin() + position, OptionEntry(value, std::string_view(label), std::string_view(second)));
        ++sizes_[kind];
    }

private:
    int start(int kind) const
    {
        int total = 0;
        for (int k = 0; k < kind; ++k)
            total += sizes_[std::size_t(k)];
        return total;
    }
    int find(int value) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].value == value && entries_[i].level == 0)
                return int(i);
        return -1;
    }

    std::vector<OptionEntry>& entries_;
    std::array<int, kKinds> sizes_;
    int anchor_ = -1;
};

std::string withoutTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The common walk over one direction's devices; observe sees every usable device after insertion.
template <class Observe>
int buildGroups(const DeviceDirectory& directory, int type, const char* suffix, std::vector<OptionEntry>& entries,
                Observe observe)
{
    const int count = directory.deviceCount(type);
    entries.clear();
    entries.reserve(std::size_t(count) + 16);
    GroupedList groups(entries);
    int defaultDevice = -1;
    bool hifiberrySeen = false;
    for (int i = 0; i < count; ++i) {
        const DeviceDirectory::Names names = directory.deviceNames(type, i);
        if (!names.usable)
            continue;
        std::string identity = names.identity;
        if (defaultDevice == -1) {
            defaultDevice = i;
            const std::size_t at = identity.find(suffix);
            if (at != std::string::npos && at < 32)
                identity.erase(at);
        }
        if (contains(identity, "hifiberry") && !hifiberrySeen) {
            defaultDevice = i;
            hifiberrySeen = true;
        }
        const std::string label = withoutTrailingBlanks(identity);
        const std::string second = names.hasDisplay ? names.display : identity;
        const int kind = directory.deviceKind(type, i);
        groups.insert(kind >= 0 && kind < kKinds ? kind : 15, i, label, second);
        observe(i, kind, identity, second);
    }
    return defaultDevice;
}

} // namespace

int DeviceOptionLists::compareTexts(const std::string& a, const std::string& b)
{
    const std::string_view x = std::string_view(a).substr(0, 127);
    const std::string_view y = std::string_view(b).substr(0, 127);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char p = static_cast<unsigned char>(x[i]);
        const unsigned char q = static_cast<unsigned char>(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

DeviceOptionLists::Output DeviceOptionLists::buildOutputDeviceOptions(const DeviceDirectory& directory)
{
    Output out;
    out.defaultDevice = buildGroups(directory, DeviceDirectory::kOutput, " - Output", out.entries,
                                    [&out](int i, int, const std::string& identity, const std::string& display) {
                                        if (!contains(identity, "(WASAPI)"))
                                            return;
                                        if (containsAny(identity, {"ASI5810 /01", "ASI5811 /01", "ASI5812 /01"}))
                                            out.pair1 = i;
                                        else if (containsAny(identity, {"ASI5810 /02", "ASI5811 /02", "ASI5812 /02"}))
                                            out.pair2 = i;
                                        else if (out.output192 == kNotFound
                                                 && !containsAny(identity, {"ASI581", "Virtual", "Breakaway", "VB Cable"})
                                                 && contains(display, "192 kHz)"))
                                            out.output192 = i;
                                    });
    out.options.reserve(out.entries.size() + 2);
    out.options.push_back(asioEntry());
    if (out.entries.empty())
        out.entries.push_back(noDeviceEntry());
    out.options.insert(out.options.end(), out.entries.begin(), out.entries.end());
    return out;
}

DeviceOptionLists::Input DeviceOptionLists::buildInputDeviceOptions(const DeviceDirectory& directory)
{
    Input in;
    in.defaultDevice = buildGroups(directory, DeviceDirectory::kInput, " - Input", in.entries,
                                   [&in](int i, int kind, const std::string& identity, const std::string&) {
                                       if (kind != 8)
                                           return;
                                       if (containsAny(identity, {"ASI5810 /01", "ASI5811 /01", "ASI5812 /01"}))
                                           in.pair1 = i;
                                       else if (containsAny(identity, {"ASI5810 /02", "ASI5811 /02", "ASI5812 /02"}))
                                           in.pair2 = i;
                                   });
    if (in.entries.empty())
        in.entries.push_back(noDeviceEntry());
    for (std::vector<OptionEntry>* list : {&in.input2Options, &in.input1Options}) {
        list->reserve(in.entries.size() + 1);
        list->push_back(asioEntry());
        list->insert(list->end(), in.entries.begin(), in.entries.end());
    }
    return in;
}

DeviceOptionLists::Asio DeviceOptionLists::buildAsioDriverOptions(const DeviceDirectory& directory)
{
    Asio asio;
    const int count = directory.deviceCount(DeviceDirectory::kAsioDriver);
    asio.options.reserve(std::size_t(count) + 1);
    for (int i = -1; i < count; ++i) {
        // A driver the catalogue names with an empty text still gets its entry, with an empty
        // label: a stored choice and the driver index it selects keep their places.
        // The label is the driver's name and the text its display name, the name where it has none.
        // A driver has none: the catalogue keeps one name per driver (the registry's name, cut
        // to 31 characters) and the directory gives ASIO drivers no display text, so both fields
        // take that name, which is also the name the open loads the driver by.
        const std::string name = i < 0 ? std::string() : directory.deviceNames(DeviceDirectory::kAsioDriver, i).identity;
        auto at = asio.options.end();
        for (auto it = asio.options.begin(); it != asio.options.end(); ++it)
            if (compareTexts(it->text, name) > 0) {
                at = it;
                break;
            }
        asio.options.insert(at, OptionEntry(i, std::string_view(name), std::string_view(name)));
        if (name == "AudioScience ASIO driver" || name == "Marian Seraph AD8" || name == "ASIO Seraph AD8"
            || name == "ASIO Seraph AD2")
            asio.knownDriver = i;
    }
    return asio;
}

int DeviceOptionLists::findByLabel(const DeviceDirectory& directory, bool input, const std::string& label)
{
    // The lists are built again rather than the label rebuilt here: a device is found by exactly
    // the text under which the settings saved it.
    const std::vector<OptionEntry> entries =
        input ? buildInputDeviceOptions(directory).input1Options : buildOutputDeviceOptions(directory).options;
    for (const OptionEntry& entry : entries)
        if (entry.value >= 0 && entry.shown && entry.label == label)
            return entry.value;
    return -1;
}

int DeviceOptionLists::systemDefaultDevice(const DeviceDirectory& directory, bool input, int builderDefault)
{
    const int type = input ? DeviceDirectory::kInput : DeviceDirectory::kOutput;
    const int count = directory.deviceCount(type);
    int alsaDefault = -1;
    int hifiberry = -1;
    for (int i = 0; i < count; ++i) {
        const DeviceDirectory::Names names = directory.deviceNames(type, i);
        if (!names.usable)
            continue;
        // A HiFiBerry card is the default before ALSA's "default" device, as the lists make it
        // the default before any device listed ahead of it.
        if (hifiberry < 0 && contains(names.identity, "hifiberry"))
            hifiberry = i;
        const int kind = directory.deviceKind(type, i);
        if (kind == 9)
            return i;
        if (kind == 5 && alsaDefault < 0 && names.identity.rfind("default (", 0) == 0)
            alsaDefault = i;
    }
    if (hifiberry >= 0)
        return hifiberry;
    return alsaDefault >= 0 ? alsaDefault : builderDefault;
}
