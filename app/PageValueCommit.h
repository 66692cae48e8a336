#pragma once

#include <cstdint>

struct PageLiveValues;
class InstanceProcessor;

// The settings commit into the running instance: copies the pages' values that the processing
// keeps into the processor's settings members, its display record and processing setup B, then
// runs the processor's commit, which puts them in force for the processing, engine and draw
// threads. followedRate: the rate the sound card server runs at, in force instead of the page's
// (0: none). Runs where the settings tree commits (under the tree lock), never on the audio path.
void commitPageValues(const PageLiveValues& values, InstanceProcessor& processor, int32_t followedRate = 0);
