#pragma once

#include "params/TiltFilterLink.h"
#include "platform/CpuInfo.h"
#include "settings/DeviceOptionSource.h"
#include "settings/PageLinks.h"
#include "settings/PageLiveValues.h"
#include "settings/RurezPageLink.h"
#include "params/OptionEntry.h"

#include <cstdint>
#include <utility>
#include <vector>

class Scheduler;
class SettingsTree;

// What the pages of one instance share: the live values, the links to the running program, the
// source of the tree's device lists and the weekly schedule. One environment serves one tree at a
// time; the lists and the flags the passes keep between runs are the tree's.
class PageEnvironment {
public:
    // links, devices and processor may be null: the defaults of PageLinks and
    // DeviceOptionSource, and the detected processor (processorInfo()).
    PageEnvironment(PageLinks* links = nullptr, DeviceOptionSource* devices = nullptr,
                    const ProcessorInfo* processor = nullptr);
    PageEnvironment(const PageEnvironment&) = delete;
    PageEnvironment& operator=(const PageEnvironment&) = delete;

    PageLiveValues& live() { return live_; }
    const PageLiveValues& live() const { return live_; }
    PageLinks& links() { return *links_; }
    DeviceOptionSource& devices() { return *devices_; }
    const ProcessorInfo& processor() const { return *processor_; }

    // The Rurez page's processing side (empty: none).
    const RurezPageLink& rurez() const { return rurez_; }
    void setRurezLink(RurezPageLink link) { rurez_ = std::move(link); }

    // The instance's weekly schedule (null: the schedule rows mirror nothing).
    Scheduler* scheduler() const { return scheduler_; }
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }

    // The tree being built or refreshed (set by prepare, cleared by the tree's end).
    SettingsTree* tree() const { return tree_; }

    // Before the builders: points the live values at the colour theme and size records of the
    // tree's model (SettingsTreeHost; the environment's own records when it gives none), takes the
    // I/O hub's current values of the I/O page's settings (PageLinks::ioHubSettings), has the
    // tree build its device and ASIO driver lists from the devices and fills the unset device
    // choices (the start of every tree; the tree builds its CPU preset and processor lists
    // itself).
    void prepare(SettingsTree& tree);
    // The tree goes away: nothing may reach it, nor its model's records, from here any more.
    void forgetTree(const SettingsTree& tree);

    // The input tilt filter as the second tilt stage's item reads it: the live tilt values.
    TiltFilterLink& tiltLink() { return tiltLink_; }

    // The processing's FM flag as the presets page's first output-scope row read it in the
    // current walk, for the second row to show the other scope by the same reading.
    bool fmWaveShown() const { return fmWaveShown_; }
    void setFmWaveShown(bool on) { fmWaveShown_ = on; }

private:
    // Mend of a fault: the second tilt item's label writing its slope into the filter would race
    // the audio thread, which works the slope out of the filter's two RC values each block just
    // before it reads it; a write from this thread landing in between would give that block a
    // slope worked from the page's RC values, which the filter may not hold yet. The slope goes
    // into the page's copy instead, and the filter's own comes from the RC values that reach it
    // with the page's commit (the next block's update overwrites any other write anyway).
    class LiveTiltLink : public TiltFilterLink {
    public:
        explicit LiveTiltLink(TiltValues& tilt) : tilt_(tilt) {}
        float firstTilt() const override { return tilt_.rc; }
        float secondTilt() const override { return tilt_.rc2; }
        bool secondFollowsFirst() const override { return tilt_.rc2Linked; }
        void setSlope(float slope) override { tilt_.slope = slope; }

    private:
        TiltValues& tilt_;
    };

    PageLinks defaultLinks_;
    DeviceOptionSource defaultDevices_;
    PageLinks* links_;
    DeviceOptionSource* devices_;
    const ProcessorInfo* processor_;
    PageLiveValues live_;
    // The records the live values point at while no tree's model gives its own (a tree over a
    // host that keeps none, or no tree).
    ThemeValues ownTheme_;
    SizeValues ownSizes_;
    LiveTiltLink tiltLink_{live_.tilt};
    RurezPageLink rurez_;
    Scheduler* scheduler_ = nullptr;
    SettingsTree* tree_ = nullptr;
    bool fmWaveShown_ = false;
};
