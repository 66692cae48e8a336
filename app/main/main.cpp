#include "app/Application.h"
#include "app/ConsoleInstance.h"

int main(int argc, char** argv)
{
    Application application;
    ConsoleInstance instance;
    application.setInstanceHooks(instance.hooks());
    return application.run(argc, argv);
}
