#pragma once

#include <QString>
#include <QStringList>

// Where a save dialog first points: a file in the user's documents folder, else the
// home folder (never the working folder, where a missing documents folder would leave
// the dialog). The name joins the parts with "-", each without path separators, dots
// or control characters, so a name typed by a user ("../x") stays a file name in that
// folder; empty parts are left out. suffix without its dot: "csv", "pdf".
QString SuggestedSavePath(const QStringList& nameParts, const QString& suffix);
