#pragma once

#include <cstdint>

class DisplayCapture;
struct DisplayValues;
struct PageLiveValues;
class InstanceProcessor;

// The settings commit into the running instance: copies the pages' values that the processing
// keeps into the processor's settings members, its display record and processing setup B, then
// runs the processor's commit, which puts them in force for the processing, engine and draw
// threads. followedRate: the rate the sound card server runs at, in force instead of the page's
// (0: none). Runs where the settings tree commits (under the tree lock), never on the audio path.
void commitPageValues(const PageLiveValues& values, InstanceProcessor& processor, int32_t followedRate = 0);

// The display record's bound fields as they stand, into the pages' live values of the display
// record: the page builders start the items from them and the read-out pass hands them to the
// items, so what other code wrote into the record (the window its placement) reaches the items
// and the settings file. Under the tree lock (or before the tree exists).
void takeDisplayRecord(const DisplayCapture& record, DisplayValues& values);
