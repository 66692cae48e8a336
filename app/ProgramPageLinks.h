#pragma once

#include "settings/PageLinks.h"

#include <functional>
#include <string>

// What the settings passes ask of the running program beyond the pages themselves; everything
// else keeps PageLinks' defaults.
class ProgramPageLinks : public PageLinks {
public:
    // The two "CPU SSE2" / "CPU AVX2" permissions choose the stereo conversions' kernels, with
    // the processor found at start-up.
    void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) override;
    // The maker's web pages ("home", "help", "download") open through the opener the window
    // sets, which knows their fixed addresses (none: the console program opens no pages).
    void openWebPage(const std::string& which) override;
    void setWebPageOpener(std::function<void(const std::string&)> opener) { webPageOpener_ = std::move(opener); }

private:
    std::function<void(const std::string&)> webPageOpener_;
};
