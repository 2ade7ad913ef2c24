// Compiled into every program that links the commands library: its main windows take the
// commands from the code linked in, never from a module file.

#include "app/FrameCommandSet.h"

namespace {
const bool kLinked = (SetFrameCommandsMaker(&NewFrameCommands), true);
}
