#pragma once

#include "app/WindowCommands.h"

// The commands as the windows module makes them: "成绩记录", the printing, "口算题卡" and
// the class window.
std::unique_ptr<WindowCommands> NewWindowCommands(const WindowCommandsPlace& place);
