#pragma once

// An item that keeps a remembered answer in step with the setting that stores it. The
// settings tree's refresh passes run sync() for every item that has a linked setting.
class LinkedItem {
public:
    virtual ~LinkedItem() = default;

    // Brings the remembered answer and the linked setting in step.
    virtual void sync() = 0;
};
