#pragma once

#include "drill/DrillCard.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;

using DrillCards = std::vector<std::vector<DrillQuestion>>;

// How a set of cards goes on paper: each card on a page of its own under its title, and,
// when asked, every card's answers after all the cards, on the last pages.
struct DrillDocumentOptions
{
    QString title;  // "口算题卡"
    int range = 20; // named under the title: "20以内"
    bool withAnswers = false;
};

// Draws the cards (and their answers) page by page on an A4 device set up by the
// printing code, from its current page; the number of pages drawn, 0 when the device
// cannot be painted on.
int DrawDrillCards(QPagedPaintDevice& device, const DrillCards& cards,
                   const DrillDocumentOptions& options);

// Writes the same cards as an OpenDocument text for any office suite, whole or not at
// all; on failure *failureText (when given) says why for a box.
bool WriteDrillOdt(const QString& path, const DrillCards& cards,
                   const DrillDocumentOptions& options, QString* failureText);
