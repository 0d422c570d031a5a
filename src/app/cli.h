// The `dewdrop` command line: play, simulate, check and shot.
#pragma once

namespace app {
int RunCommandLine(int argc, char** argv);
}
