#pragma once

#include "app/FrameCommands.h"

// The main window's commands as the module makes them: the history's, the printing's,
// the cards', and the school's server's when classroom.ini sets one up.
std::unique_ptr<FrameCommands> NewFrameCommands(const FrameCommandsPlace& place);
