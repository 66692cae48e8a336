#pragma once

#include <mutex>

#include "dsp/chain/RurezSettings.h"
#include "core/SeqlockValue.h"

// The instance's one RurezSettings record, shared between the settings tree, which changes it
// on its own thread, and the chain threads, which read it once per block. Readers always get a
// whole record as it was published, never one half-way through a change, and never wait for the
// writer.
class SharedRurezSettings {
public:
    // Starts with the defaults of RurezSettings.
    SharedRurezSettings();
    SharedRurezSettings(const SharedRurezSettings&) = delete;
    SharedRurezSettings& operator=(const SharedRurezSettings&) = delete;

    // Changes the record in one step: edit receives a copy of the current record, and the copy is
    // published when edit returns. Writers are serialised by a lock of their own, so this is for
    // the settings side, not the audio path.
    template <class Edit>
    void update(Edit&& edit)
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        edit(current_);
        value_.store(current_);
    }

    // The same one-step change for the thread that builds the record's owner, before any other
    // thread can reach the record: it takes no lock, so building an instance never waits on one.
    // Once the record is shared, writers go through update.
    template <class Edit>
    void initialise(Edit&& edit)
    {
        edit(current_);
        value_.store(current_);
    }

    // The record as last published, for the settings side (takes the writers' lock).
    RurezSettings current() const;

    // Copies the published record into out without waiting. False, with out unchanged, in the
    // rare case that publishes kept overlapping the copy; the caller then keeps its last copy.
    bool tryRead(RurezSettings& out) const { return value_.tryLoad(out); }

private:
    mutable std::mutex writerMutex_;
    RurezSettings current_;
    SeqlockValue<RurezSettings> value_;
};
