#pragma once

// What each program the start-up benchmark runs does once its first frame is shown,
// when the benchmark asks for ticks (QUORVALE_PROBE_TICKS): the program deals a paper
// with its countdown and ticks it; the bare window repaints a corner of its picture
// each "second". Each program defines both.

// Puts on show what the ticks repaint.
void ProbeShowPaper();
// One second's repaint, asked for: the probe then lets it be painted.
void ProbeTick();
