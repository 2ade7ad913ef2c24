#pragma once

#include <QString>

// What a pupil may ask to see after handing a paper in: each wrong box and the value
// it should have held. Shown on request only; hidden, the paper is exactly as marked.
struct Correction
{
    int slot = 0;       // the question, 0 to 19
    int position = 0;   // which of its boxes, 0 to 2
    QString rightValue; // as the papers print numbers
};
