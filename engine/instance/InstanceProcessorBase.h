#pragma once

#include "audio_io/DeviceInterface.h"
#include "engine/instance/CommittedValueRow.h"
#include "engine/instance/SecretText.h"
#include "platform/AlignedAlloc.h"
#include "platform/NetworkAdapters.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Model;
class UserPaths;

// The base part of an instance's processing object: what the model holds of the instance before
// and beside its processing (the owning model, the web interface's settings, the user folders and
// the access protection's storage), and the four operations every processing object offers the
// model. InstanceProcessor builds the processing on top of it.
//
// The object lives on 64-byte aligned storage: a start that cannot have it writes the allocation
// message with the object's size, and no processor is built.
//
// Threads: built and destroyed on the thread that starts and stops the instance.
class InstanceProcessorBase : public AlignedStorage64 {
public:
    static constexpr int kViewSlots = 31;
    static constexpr int kAccounts = 10;

    // Destroys the base part: the user paths object first, then the accounts, the protection
    // switches and the per-view passwords and user names.
    virtual ~InstanceProcessorBase();
    InstanceProcessorBase(const InstanceProcessorBase&) = delete;
    InstanceProcessorBase& operator=(const InstanceProcessorBase&) = delete;

    // Four operations after the destructor, in this order. The adapter entry is returned by
    // value; the table of the processor's construction that numbers a reserved slot between the
    // entry and the redraw preparation, with the entry copied into the caller's, describes the
    // same class, whose shape (bases and operations) the processor object's own description
    // fixes: that one is followed.
    // The number of network adapters (the first call reads them from the system).
    virtual int32_t networkAdapterCount() = 0;
    // Adapter entry index; outside the list "Invalid index", "0.0.0.0", "::0", -1.
    virtual NetworkAdapterEntry networkAdapterEntry(int32_t index) = 0;
    // A view's redraw preparation.
    virtual void prepareRedraw(int view) = 0;
    // An operation that does nothing.
    virtual void emptyHook() = 0;

    Model* const owner;
    // The web interface's settings (no web server is part of this system: held, saved, shown).
    bool webserverEnable = false;
    int32_t webserverPort = 8080;
    char webServerWhitelist[1025] = {};
    // The instance's user folders (resolved by the processor for its instance).
    std::unique_ptr<UserPaths> userPaths;
    // Set by the instance's start once it runs with its settings loaded; the model's stop clears
    // it and saves the settings file only while it was set.
    std::atomic<bool> saveSettingsOnStop{false};
    // The base part's own as the first section of the construction lays it out, between the
    // save flag and the per-view texts. The keep-deprecated flag ("Keep deprecated settings") as
    // the settings commit of the page pass last wrote it: while it is set, the application of pending settings changes after a
    // load (SettingsTree::applyPendingChanges, through the model) leaves the deprecated settings
    // that are not in use as they came and keeps its pending count. Any thread reads it.
    std::atomic<bool> busy{false};
    // The access protection's storage: per display slot a user name and a password, two
    // switches and ten accounts. Nothing checks access in this edition; names and passwords are
    // never shown in the clear.
    SecretText<32> viewUserNames[kViewSlots];
    SecretText<64> viewPasswords[kViewSlots];
    // The base part's own as the first section of the construction lays it out: the access
    // protection's two on/off switches (both false), built and torn down with the per-view texts.
    DeviceInterface<bool> protectionSwitches[2];
    // Also the base part's own in that layout: the ten access accounts (user name, password,
    // hash and per-area permission masks each), empty.
    CommittedValueRow accessAccounts[kAccounts];

protected:
    // owner: the model that holds the processor (not used by it). The web interface at its
    // defaults (off, port 8080, "127.0.0.1/32"), a new user paths object with nothing resolved,
    // the access protection empty.
    explicit InstanceProcessorBase(Model* ownerModel);
};
