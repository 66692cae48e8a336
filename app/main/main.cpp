#include "app/Application.h"
#include "app/ConsoleInstance.h"
#include "app/GuiProgram.h"
#include "audio_io/SoundCardEngine.h"
#include "platform/ThreadPlacement.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The processors the program was started on, read before any thread is placed: "Any" means them.
    startProcessorMask();
    Application application;
    ConsoleInstance instance(nullptr, &SoundCardEngine::instance());
    application.setInstanceHooks(instance.hooks());
    application.setGuiMain([&instance](bool crashTest) {
        GuiProgram gui(instance, crashTest, std::cout);
        return gui.run();
    });
    return application.run(argc, argv);
}
