// Dewdrop Meadow: the command line of the game.
#include "app/cli.h"

int main(int argc, char** argv) {
    return app::RunCommandLine(argc, argv);
}
