#pragma once

#include <QString>

// The user's own folders by the XDG base-directory rules: $XDG_CONFIG_HOME, else
// ~/.config; $XDG_DATA_HOME, else ~/.local/share. A relative value is ignored, as if it
// were unset. Empty when neither the variable nor $HOME names an absolute folder.
QString XdgConfigHome();
QString XdgDataHome();
