#pragma once

// A widget that records what its binding asks of it, for item tests.

#include "params/BoundWidget.h"

#include <string>
#include <vector>

class FakeWidget : public BoundWidget {
public:
    std::vector<std::string> calls;
    bool hidden = false;
    bool enabled = true;
    ItemBinding* binding = nullptr;

    void setHidden(bool h) override
    {
        hidden = h;
        calls.push_back(h ? "hide" : "show");
    }
    void setEnabled(bool e) override
    {
        enabled = e;
        calls.push_back(e ? "enable" : "disable");
    }
    void update() override { calls.push_back("update"); }
    void auxiliaryUpdate() override { calls.push_back("options"); }
    void childrenChanged() override { calls.push_back("children"); }
    void setBinding(ItemBinding* b) override { binding = b; }

    // Number of calls of one kind.
    int count(const std::string& what) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == what ? 1 : 0;
        return n;
    }
};
