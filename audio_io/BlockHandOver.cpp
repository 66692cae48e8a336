#include "audio_io/BlockHandOver.h"

#include "audio_io/EngineInputList.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/InputBlockSink.h"
#include "audio_io/ProcessorLink.h"

#include <algorithm>

void BlockHandOver::applyChannelSelection(float* block, int n, int selection)
{
    for (int f = 0; f < n; ++f) {
        const float l = block[2 * f];
        const float r = block[2 * f + 1];
        switch (selection) {
        case kLeft: block[2 * f + 1] = l; break;
        case kRight: block[2 * f] = r; break;
        case kMono: block[2 * f] = block[2 * f + 1] = (l + r) * 0.5f; break;
        case kSwap:
            block[2 * f] = r;
            block[2 * f + 1] = l;
            break;
        default: break;
        }
    }
}

void BlockHandOver::run(EngineInstance& instance, bool, int n)
{
    InputBlockSink* sink = runner;
    ProcessorLink* processor = instance.processor();
    if (sink == nullptr || processor == nullptr || n <= 0)
        return;
    if (sink->quitRequested())
        return;
    n = std::min(n, kMaxBlockFrames);

    EngineInputList* input = instance.inputList(kSlotInput);
    EngineInputList* input2 = instance.inputList(kSlotInput2);
    if (input != nullptr) {
        input->record(0).deviceSlot.leftGain = processor->inputGainLeft();
        input->record(0).deviceSlot.rightGain = processor->inputGainRight();
    }

    // The blocks keep what they held: a gathering that fails writes nothing, so the previous
    // block goes out once more (and passes the channel selection again), as does an input whose
    // record is disabled or whose device is closed without a fault to report.
    bool fromDevice = false;
    if (input != nullptr && !input->gatherBlock(instance.instanceNumber, n, inputBlock, false)) {
        // Not ready is all a failed gathering does: the device step marks the slot ready again
        // once the capture runs for the instance. It counts no hand-over fault time and releases
        // no record. That fault time (the processor's, with its 30 s limit) belongs to an
        // input-latency check of Input's capture ring, which can never act (the capture distance
        // always stays below the ring's length, and the latency target is 0), so the hand-over
        // leaves that check out and the fault time stays 0.
        instance.slots[kSlotInput].ready.store(false, std::memory_order_release);
    } else {
        fromDevice = input != nullptr && input->deviceAudio;
    }
    // Input 2 is gathered on its own only while it is neither added to Input nor its backup (the
    // gathering of Input takes it in then, and its block stays as it was). A disabled Input 2
    // slot hands over silence rather than the last block it gathered, should the processing
    // still have Input 2 on.
    const bool input2Independent = !instance.input2Mixed && !instance.input2Backup
                                   && instance.slots[kSlotInput2].enabled.current();
    if (!instance.slots[kSlotInput2].enabled.current())
        std::fill(input2Block, input2Block + 2 * n, 0.0f);
    if (input2Independent && input2 != nullptr
        && !input2->gatherBlock(instance.instanceNumber, n, input2Block, false))
        instance.slots[kSlotInput2].ready.store(false, std::memory_order_release);

    applyChannelSelection(inputBlock, n, processor->channelSelection());

    // Which inputs feed the processing (the hub's inputs in use) is rewritten here on every
    // block that gets this far: the hand-over is the part of the device service step that keeps
    // them, so they follow the settings and the backup's state block by block.
    bool engaged = false;
    if (processor->ioEnabled(kKindInput2)) {
        if (input2 != nullptr) {
            input2->record(0).deviceSlot.leftGain = processor->input2Gain();
            input2->record(0).deviceSlot.rightGain = processor->input2Gain();
        }
        if (processor->addToInput1() && !processor->addToInput1AsBackup()) {
            processor->setInputsActive(true, true);
        } else if (processor->addToInput1()) {
            engaged = input != nullptr && input->backup.engaged;
            processor->setInputsActive(!engaged, engaged);
        } else {
            processor->setInputsActive(true, false);
        }
    } else {
        processor->setInputsActive(true, false);
    }
    processor->showBackupOnInputReadouts(engaged);

    const bool withInput2 = processor->input2On() && processor->ioEnabled(kKindInput2) && !processor->addToInput1();
    if (sink->processingStopped())
        return;
    // Beside the samples the ring carries whether Input's block holds audio a device captured
    // this time: the Rurez tone detector holds its decision over a block that does not (the
    // warning tone of a failed device, silence, a block handed over again), so that a sound
    // server that went away does not switch the data set on air. The ring's own block is only
    // frames, channels, rate and samples; this flag is the detector's.
    sink->writeBlock(n, processor->sampleRate(), inputBlock, withInput2 ? input2Block : nullptr, fromDevice);
}
