#pragma once

#include <QString>

// Where the score history lives: $XDG_DATA_HOME/quorvale/history.sqlite, else
// ~/.local/share/quorvale/history.sqlite. Empty when neither names an absolute folder.
QString HistoryDatabasePath();

// Where the pupil's name is kept for this computer user: $XDG_CONFIG_HOME/quorvale/
// pupil.ini, else ~/.config/quorvale/pupil.ini. Never set.ini, whose keys are fixed.
QString PupilSettingsPath();
