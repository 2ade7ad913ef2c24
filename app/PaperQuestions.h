#pragma once

class ExamSession;

// The questions asked before a command costs the pupil typed work or hands in a paper
// with boxes still empty. Both default to 否, so a stray Enter keeps the paper.

// True when the paper may go: nothing typed, already handed in, or the pupil says 是.
bool MayDropPaper(const ExamSession& session);
// True when the paper may be handed in: every box filled, or the pupil says 是.
bool MayHandIn(const ExamSession& session);
