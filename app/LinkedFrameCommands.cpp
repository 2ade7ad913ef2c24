// Compiled into every program that links the commands libraries: its main windows take
// the commands from the code linked in, never from a module file.

#include "app/FrameCommandSet.h"
#include "app/WindowCommandSet.h"

namespace {
const bool kLinked =
    (SetFrameCommandsMaker(&NewFrameCommands), SetWindowCommandsMaker(&NewWindowCommands), true);
}
