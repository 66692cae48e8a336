#pragma once

struct PageLiveValues;
class InstanceProcessor;

// The settings commit into the running instance: copies the pages' values that the processing
// keeps into the processor's settings members, its display record and processing setup B, then
// runs the processor's commit, which puts them in force for the processing, engine and draw
// threads. Runs where the settings tree commits (under the tree lock), never on the audio path.
void commitPageValues(const PageLiveValues& values, InstanceProcessor& processor);
